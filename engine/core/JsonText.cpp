/*
 * Parses JSON under a nesting bound and words its errors with a line and column. ParseJson feeds
 * nlohmann's event parser into BoundedBuilder, which builds the tree and stops the parse when a
 * container would go too deep. The builder is not told where in the text a container opens, so for
 * that error Scan walks the text again to find the bracket. JsonDepth uses the same scan without
 * building anything.
 */
#include "engine/core/JsonText.h"

#include <vector>

namespace engine {

namespace {

using nlohmann::json;

// Builds the document as nlohmann's own reader does, refusing to go deeper than the bound.
class BoundedBuilder final : public nlohmann::json_sax<json> {
  public:
    BoundedBuilder(json& root, int maxDepth) : _root(root), _maxDepth(maxDepth) {}

    bool null() override { return Put(nullptr); }
    bool boolean(bool value) override { return Put(value); }
    bool number_integer(number_integer_t value) override { return Put(value); }
    bool number_unsigned(number_unsigned_t value) override { return Put(value); }
    bool number_float(number_float_t value, const string_t&) override { return Put(value); }
    bool string(string_t& value) override { return Put(std::move(value)); }
    bool binary(binary_t& value) override { return Put(json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return Open(json::object()); }
    // Held until the value arrives. A nested object may overwrite it freely, as the outer slot was
    // already made when that object opened.
    bool key(string_t& name) override {
        _key = std::move(name);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::json::exception& e) override {
        // The parser counts from 1 and TextPosition takes a byte counted from 0.
        _errorByte = position > 0 ? position - 1 : 0;
        std::string what = e.what();
        // nlohmann's text repeats the position; keep what went wrong.
        if (auto cut = what.find("number overflow parsing "); cut != std::string::npos) {
            _kind = "a number too large for a double";
            // For 1e999 this leaves just the quoted number, as the kind already says what is
            // wrong.
            _error = what.substr(cut + std::string_view("number overflow parsing ").size());
        } else {
            auto syntax = what.find("syntax error");
            _kind = "malformed JSON";
            _error = syntax == std::string::npos ? what : what.substr(syntax);
        }
        return false;
    }

    bool TooDeep() const { return _tooDeep; }
    const std::string& Kind() const { return _kind; }
    const std::string& Error() const { return _error; }
    std::size_t ErrorByte() const { return _errorByte; }

  private:
    // Puts the value where it belongs and returns its address there: the root, the end of the open
    // list, or the slot of the last key. A repeated key overwrites, so {"a":1,"a":2} keeps 2.
    json* Place(json&& value) {
        if (_open.empty()) {
            _root = std::move(value);
            return &_root;
        }
        json& parent = *_open.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        json& slot = parent[_key];
        slot = std::move(value);
        return &slot;
    }
    bool Put(json&& value) {
        Place(std::move(value));
        return true;
    }
    bool Open(json&& container) {
        // With a bound of 2, "[[" opens and a third bracket is refused. Returning false ends the
        // parse without a parse_error call, so the flag is what tells the two failures apart.
        if (static_cast<int>(_open.size()) >= _maxDepth) {
            _tooDeep = true;
            return false;
        }
        _open.push_back(Place(std::move(container)));
        return true;
    }
    bool Close() {
        _open.pop_back();
        return true;
    }

    json& _root;
    int _maxDepth;
    // Containers still open, outermost first. The pointers stay valid because just the innermost
    // one grows, so nothing moves the elements that the others point to.
    std::vector<json*> _open;
    std::string _key;
    bool _tooDeep = false;
    std::string _kind;
    std::string _error;
    std::size_t _errorByte = 0;
};

struct Nesting {
    int deepest = 0;
    std::size_t passedAt = std::string_view::npos;  // the byte that went past the bound
};

// Brackets outside strings, counted until the nesting passes `bound`.
Nesting Scan(std::string_view text, int bound) {
    Nesting n;
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Stops one past the bound, so `deepest` is then bound + 1.
            if (++depth > n.deepest) n.deepest = depth;
            if (depth > bound) {
                n.passedAt = i;
                return n;
            }
        } else if (c == ']' || c == '}') {
            // Opening and closing kinds are not matched; the scan counts and does not validate.
            --depth;
        }
    }
    return n;
}

}  // namespace

bool ParseJson(std::string_view text, json& out, std::string& error, int maxDepth) {
    json root;
    BoundedBuilder builder(root, maxDepth);
    bool ok = json::sax_parse(text.begin(), text.end(), &builder);
    if (ok) {
        // `out` is replaced on success alone; after a failure it still holds what the caller had.
        out = std::move(root);
        return true;
    }
    if (builder.TooDeep()) {
        error = "lists and objects nested deeper than " + std::to_string(maxDepth) + " levels at " +
                TextPosition(text, Scan(text, maxDepth).passedAt);
    } else {
        error = builder.Kind() + " at " + TextPosition(text, builder.ErrorByte()) + ": " +
                builder.Error();
    }
    return false;
}

// Gives the exact depth up to `stopAbove`; a larger result means just that the text goes deeper.
int JsonDepth(std::string_view text, int stopAbove) {
    return Scan(text, stopAbove).deepest;
}

std::string TextPosition(std::string_view text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace engine
