// The page's server (tools/web/serve.py) as a browser meets it: gzip where the browser takes it,
// the right types, versioned files kept for good and the page asked for again, nothing outside
// the folder.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

// Runs the real server over a small folder and speaks HTTP to it through plain sockets, so a path
// reaches it exactly as the test spells it. The fixture writes the files, starts the server as a
// child process and learns the port from the first line it prints. Get then opens one connection
// per request, reads until the other end closes and splits the bytes into a Reply. A status of 0
// means that the connection failed or the headers never ended.
struct Reply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// GoogleTest builds a new fixture for each test, so files added by one test are not seen by
// another and each has its own server.
class ServeTest : public testing::Test {
  protected:
    void SetUp() override {
        const fs::path dist = dir.Path() / "dist";
        tooltest::WriteFile(dist / "index.html", "<!doctype html><p>" + Padding() + "</p>");
        // The length is given because the text starts with a zero byte, where a plain C string
        // would end.
        tooltest::WriteFile(dist / "game.wasm", std::string("\0asm", 4) + Padding());
        tooltest::WriteFile(dist / "game.data", Padding());
        tooltest::WriteFile(dist / "sw.js", "self.x = 1;" + Padding());
        tooltest::WriteFile(dist / "icon.png", "\x89PNG" + Padding());
        tooltest::WriteFile(dist / ".secret", "hidden");
        // Lies beside dist, not in it, as the target for the paths that climb out of the folder.
        tooltest::WriteFile(dir.Path() / "outside.txt", "outside");
        // Port 0 lets the system pick a free one, so test runs side by side do not collide. The
        // arguments go to the program without a shell and need no quoting.
        server = std::make_unique<tooltest::Child>(std::vector<std::string>{
            ASHGROVE_PYTHON, ASHGROVE_SERVE_TOOL, "--quiet", "--port", "0", dist.string()});
        // Blocks until the server writes a line or ends; an ended server gives an empty line,
        // which fails the check below.
        const std::string line = server->Line();
        const auto colon = line.rfind(':');
        ASSERT_NE(line.find("serving http://127.0.0.1:"), std::string::npos) << line;
        port = std::stoi(line.substr(colon + 1));
    }

    // Gives 3890 bytes of nearly identical rows, which gzip shrinks far below the half that the
    // encoding test demands.
    static std::string Padding() {
        std::string text;
        for (int i = 0; i < 200; ++i) text += "row " + std::to_string(i) + " of the file\n";
        return text;
    }

    // Each line in extraHeaders must bring its own "\r\n", because the Connection header follows
    // directly.
    Reply Get(const std::string& path, const std::string& extraHeaders = "") const {
        Reply reply;
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(s);
            return reply;
        }
        // "Connection: close" is what ends the read loop below; on a connection kept open it would
        // wait for more bytes.
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                    extraHeaders + "Connection: close\r\n\r\n";
        (void)!write(s, request.data(), request.size());
        std::string raw;
        char buffer[4096];
        // Appends by count, so zero bytes in a gzipped or wasm body survive.
        for (ssize_t n; (n = read(s, buffer, sizeof buffer)) > 0;) raw.append(buffer, n);
        close(s);
        const auto end = raw.find("\r\n\r\n");
        if (end == std::string::npos) return reply;
        std::istringstream head(raw.substr(0, end));
        std::string line;
        std::getline(head, line);
        // From "HTTP/1.1 200 OK" this reads the number after the first space, 200.
        reply.status = std::stoi(line.substr(line.find(' ') + 1));
        while (std::getline(head, line)) {
            // getline splits at the newline and leaves the carriage return, which would otherwise
            // end up in the header's value.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            // Header names are case-insensitive, so tests look them up in lower case. The cast to
            // unsigned char is needed because tolower is undefined for negative values.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            reply.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
        }
        reply.body = raw.substr(end + 4);
        return reply;
    }

    // Members are destroyed in reverse order, so the server is stopped and waited for before its
    // folder goes.
    tooltest::TempDir dir;
    std::unique_ptr<tooltest::Child> server;
    int port = 0;
};

struct Ask {
    const char* path;
    const char* acceptEncoding;  // empty: none sent
    const char* type;
    bool gzipped;
    const char* cache;
};

TEST_F(ServeTest, AnswersWithTypeEncodingAndCacheForEachFile) {
    // A version in the query earns a year of caching (31536000 seconds is 365 days), except for
    // index.html and sw.js, which are asked for again even with one. "gzip;q=0" refuses gzip
    // outright, while "*;q=0.5" allows it without naming it. The PNG goes out plain even to a
    // browser that takes gzip.
    const Ask asks[] = {
        {"/", "gzip, deflate, br", "text/html; charset=utf-8", true, "no-cache"},
        {"/index.html?v=abc", "gzip", "text/html; charset=utf-8", true, "no-cache"},
        {"/game.wasm?v=abc", "gzip, deflate, br", "application/wasm", true,
         "public, max-age=31536000, immutable"},
        {"/game.wasm", "gzip", "application/wasm", true, "no-cache"},
        {"/game.wasm?v=abc", "", "application/wasm", false, "public, max-age=31536000, immutable"},
        {"/game.data?v=abc", "br;q=1, gzip;q=0", "application/octet-stream", false,
         "public, max-age=31536000, immutable"},
        {"/game.data?v=abc", "identity, *;q=0.5", "application/octet-stream", true,
         "public, max-age=31536000, immutable"},
        {"/sw.js?v=abc", "gzip", "text/javascript; charset=utf-8", true, "no-cache"},
        {"/icon.png?v=abc", "gzip", "image/png", false, "public, max-age=31536000, immutable"},
    };
    const fs::path dist = dir.Path() / "dist";
    for (const Ask& a : asks) {
        SCOPED_TRACE(std::string(a.path) + " accepting \"" + a.acceptEncoding + "\"");
        const std::string accept =
            a.acceptEncoding[0] ? std::string("Accept-Encoding: ") + a.acceptEncoding + "\r\n" : "";
        const Reply r = Get(a.path, accept);
        ASSERT_EQ(r.status, 200);
        // A missing header reads as empty text, so it fails as a mismatch instead of throwing from
        // at().
        EXPECT_EQ(r.headers.count("content-type") ? r.headers.at("content-type") : "", a.type);
        EXPECT_EQ(r.headers.count("cache-control") ? r.headers.at("cache-control") : "", a.cache);
        // The length must count the bytes actually sent, which for a gzipped answer is the
        // compressed size.
        EXPECT_EQ(r.headers.count("content-length") ? r.headers.at("content-length") : "",
                  std::to_string(r.body.size()));
        // "/game.wasm?v=abc" becomes "game.wasm", and "/" becomes an empty name that stands for
        // index.html.
        std::string name = std::string(a.path).substr(1);
        name = name.substr(0, name.find('?'));
        const std::string file = tooltest::ReadFile(dist / (name.empty() ? "index.html" : name));
        if (a.gzipped) {
            EXPECT_EQ(r.headers.count("content-encoding") ? r.headers.at("content-encoding") : "",
                      "gzip");
            ASSERT_GE(r.body.size(), 2u);
            // These two bytes open every gzip stream.
            EXPECT_EQ(r.body.substr(0, 2), "\x1f\x8b");
            EXPECT_LT(r.body.size(), file.size() / 2);
        } else {
            EXPECT_EQ(r.headers.count("content-encoding"), 0u);
            EXPECT_EQ(r.body, file);
        }
    }
}

// The build's own gzipped copy goes out as it is, so a static host and this server agree.
TEST_F(ServeTest, APrecompressedCopyIsServedAsWritten) {
    const fs::path dist = dir.Path() / "dist";
    // -k keeps game.data beside the new game.data.gz, and -n leaves name and time out of it. The
    // server is already running by now, so it has to notice a copy that appears later.
    const auto made = tooltest::Execute("gzip -9 -k -n " + tooltest::Quoted(dist / "game.data"));
    ASSERT_EQ(made.code, 0) << made.out;
    const Reply r = Get("/game.data?v=abc", "Accept-Encoding: gzip\r\n");
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body, tooltest::ReadFile(dist / "game.data.gz"));
}

TEST_F(ServeTest, ARevalidationWithTheSameTagGetsNotModified) {
    const Reply first = Get("/index.html", "Accept-Encoding: gzip\r\n");
    ASSERT_EQ(first.status, 200);
    ASSERT_TRUE(first.headers.count("etag"));
    EXPECT_EQ(first.headers.at("vary"), "Accept-Encoding");
    const Reply again =
        Get("/index.html",
            "Accept-Encoding: gzip\r\nIf-None-Match: " + first.headers.at("etag") + "\r\n");
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    // The plain bytes carry a tag of their own.
    const Reply plain = Get("/index.html", "If-None-Match: " + first.headers.at("etag") + "\r\n");
    EXPECT_EQ(plain.status, 200);
    EXPECT_NE(plain.headers.at("etag"), first.headers.at("etag"));
}

TEST_F(ServeTest, NothingOutsideTheFolderNorHiddenInItIsServed) {
    // "%2e%2e" is ".." in percent encoding, so the check has to hold after decoding too.
    for (const char* path : {"/../outside.txt", "/%2e%2e/outside.txt", "/.secret", "/missing.js",
                             "/dist/../../outside.txt"}) {
        SCOPED_TRACE(path);
        const Reply r = Get(path);
        // Hidden and outside files get the same 404 as one that does not exist.
        EXPECT_EQ(r.status, 404);
        // Several of these paths contain the word themselves, so an error page that repeated the
        // path would fail as well.
        EXPECT_EQ(r.body.find("outside"), std::string::npos);
        EXPECT_EQ(r.body.find("hidden"), std::string::npos);
    }
}

}  // namespace
