#pragma once
// The desktop save store: a SQLite file in the player's data directory, every write durable at
// the moment of change, with every value also kept in memory so a failing disk never stops play.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "engine/services/FaultyFiles.h"
#include "engine/services/SaveStore.h"
#include "engine/services/SaveValue.h"
#include "engine/services/ServiceNames.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// $XDG_DATA_HOME/`folder`, else ~/.local/share/`folder`.
std::filesystem::path DefaultDataDir(const std::string& folder);

class SqliteSaveStore : public SaveStore {
  public:
    static constexpr const char* kFileName = "save.db";

    // Reads the save in `dataDir` if there is one; the file is made at the first write. A file
    // that is not a readable save, or not one marked as `identity`'s, is moved aside and the
    // store starts empty; one that can be read but not written is played from, with one
    // warning. A value that breaks its key's rule (one warning each) reads as the default.
    // `faults`, for tests, plays a read-only folder, a full disk or a file-size limit.
    SqliteSaveStore(std::filesystem::path dataDir, SaveFileIdentity identity,
                    SaveRules rules = nullptr, std::optional<SaveFileFaults> faults = std::nullopt);
    ~SqliteSaveStore() override;
    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetBool(std::string_view key, bool value) override;
    void SetRecord(std::string_view key, const std::string& json) override;

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const override;
    float GetFloat(std::string_view key, float fallback = 0.0f) const override;
    bool GetBool(std::string_view key, bool fallback = false) const override;
    std::optional<std::string> GetRecord(std::string_view key) const override;

    bool HasKey(std::string_view key) const override;
    bool FileExists() const override { return _fileExists; }
    std::vector<SaveEntry> Entries() const override;

    void BeginTransaction() override { ++_depth; }
    void CommitTransaction() override;

    const std::filesystem::path& FilePath() const { return _path; }
    // Where an unreadable file found at opening was moved; empty when none was.
    const std::filesystem::path& MovedAside() const { return _movedAside; }
    // Whether every value in memory has reached the file.
    bool AllWritten() const { return _unwritten.empty(); }
    // Values handed to the store since it opened (every Set…), written through or not.
    long long Writes() const { return _writes; }

    // Deletes the save of `dataDir` (with its journal files); false and a message on failure.
    static bool DeleteSave(const std::filesystem::path& dataDir, std::string& error);

    // The faults the file layer plays now; a test may change them between writes.
    SaveFileFaults& Faults() { return _faults; }

  private:
    enum class OpenResult { Ok, ReadOnly, Damaged, Unreadable };

    const char* Vfs() const;
    bool OpenDatabase(int flags, std::string& reason);
    OpenResult OpenExisting(std::string& reason);
    OpenResult ReadAll(std::string& reason);
    int CompileUpsert();
    bool Create(std::string& reason);
    bool PrepareForWriting(std::string& reason);
    bool MakeSchema(std::string& reason);
    void MoveAside(const std::string& reason);
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                std::error_code& ec) const;
    void Put(std::string_view key, SaveType type, std::string value);
    void Flush();
    void Close();

    std::filesystem::path _dir;
    std::filesystem::path _path;
    SaveFileIdentity _identity;
    SaveRules _rules;
    SaveFileFaults _faults;
    std::unique_ptr<FaultyFiles> _files;  // only while faults are played
    std::filesystem::path _movedAside;
    std::map<std::string, SaveEntry, std::less<>> _entries;
    std::set<std::string, std::less<>> _unwritten;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    bool _fileExists = false;
    bool _needsSchema = false;
    int _openFailure = 0;
    // The file could not be read: writing to it would overwrite a save the player still has.
    bool _leaveFileAlone = false;
    bool _writeFailureLogged = false;
    int _depth = 0;
    long long _writes = 0;
};

}  // namespace engine
