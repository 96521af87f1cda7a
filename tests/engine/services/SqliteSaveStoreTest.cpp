/*
 * Tests the SQLite save store against real files. Most cases write a save, close the store by
 * ending its scope, change the file or the conditions around it, then open a second store and look
 * at its values, its log lines and the file itself. Damaged or foreign files must be moved aside
 * and replaced by a fresh save, while a save that cannot be written must be left untouched and
 * played from memory. Fault settings passed to the store imitate a read-only folder, a full disk
 * and a size limit. The log is checked in most cases, as the player should get one warning and not
 * a stream of them.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "TestNames.h"
#include "engine/core/Log.h"
#include "engine/services/SqliteSaveStore.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::SqliteSaveStore;

// Binary mode keeps the bytes exact, as the tests compare whole files.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a store opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file the way another program (or a hand edit) would.
void RawSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // Opening creates the file if there is none, which the case with another program's database
    // relies on. A failed ASSERT returns from this helper, not from the test that called it.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    // Freeing a null message does nothing, so success needs no separate path.
    sqlite3_free(message);
    sqlite3_close(db);
}

class SqliteSaveStoreTest : public testing::Test {
  protected:
    // Declared before the path, which is built from it; members are initialised in this order.
    TempDir dir;
    fs::path file = dir.Path() / SqliteSaveStore::kFileName;
    // Part of the fixture so that it is in place before a test opens its first store.
    engine::LogCapture log;
};

// Opening and reading must leave no trace: even the missing directory is created by the first
// write and not before.
TEST_F(SqliteSaveStoreTest, AFreshInstallHasNoFileUntilTheFirstWrite) {
    {
        SqliteSaveStore store(dir.Path() / "nested", kTestSaveFile);
        EXPECT_FALSE(store.FileExists());
        EXPECT_EQ(store.GetInt("KEY_LEVEL", 2), 2);
        EXPECT_FALSE(fs::exists(dir.Path() / "nested"));
        store.SetInt("KEY_LEVEL", 2);
        EXPECT_TRUE(store.FileExists());
        EXPECT_TRUE(fs::exists(dir.Path() / "nested" / SqliteSaveStore::kFileName));
    }
    SqliteSaveStore again(dir.Path() / "nested", kTestSaveFile);
    EXPECT_TRUE(again.FileExists());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SqliteSaveStoreTest, EveryTypeSurvivesAReopen) {
    nlohmann::json record = {{"DefenseDataList", nlohmann::json::array()}};
    // Flags 0, 3 and 6 are true, so a record whose elements were lost or reordered is likely to
    // differ.
    for (int i = 0; i < 7; ++i) record["DefenseDataList"].push_back({{"IsUnlock", i % 3 == 0}});
    {
        SqliteSaveStore store(dir.Path(), kTestSaveFile);
        store.SetInt("KEY_LEVEL", 14);
        store.SetFloat("FIRE_RATE_KEY", 0.35f);
        store.SetBool("Key_Zombie", true);
        store.SetRecord("Main", record.dump());
        // A key with quotes and SQL in it would break or change a statement that was built by
        // pasting the key into its text.
        store.SetInt("it's \"quoted\"; DROP TABLE entries; --", 5);
        EXPECT_TRUE(store.AllWritten());
    }
    SqliteSaveStore store(dir.Path(), kTestSaveFile);
    EXPECT_EQ(store.GetInt("KEY_LEVEL"), 14);
    EXPECT_EQ(store.GetFloat("FIRE_RATE_KEY"), 0.35f);
    EXPECT_TRUE(store.GetBool("Key_Zombie"));
    ASSERT_TRUE(store.GetRecord("Main"));
    auto back = nlohmann::json::parse(*store.GetRecord("Main"));
    EXPECT_EQ(back, record);
    ASSERT_EQ(back["DefenseDataList"].size(), 7u);
    EXPECT_EQ(store.GetInt("it's \"quoted\"; DROP TABLE entries; --"), 5);
    EXPECT_EQ(store.Entries().size(), 5u);
}

// Covers two kinds of mismatch: a sound value read as another type, and rows the store cannot
// interpret. The first gives the default quietly; the second also costs a warning.
TEST_F(SqliteSaveStoreTest, AValueWrittenAsOneTypeReadsAsTheDefaultOfAnother) {
    {
        SqliteSaveStore store(dir.Path(), kTestSaveFile);
        store.SetFloat("CHARACTER_SPEED", 6.5f);
        store.SetInt("BULLET_POWER_KEY", 30);
    }
    // A hand edit that put text of the wrong kind under a type.
    RawSql(file,
           "INSERT INTO entries VALUES('KEY_LEVEL', 'int', 'seven'),"
           " ('Key_People', 'string', 'yes')");
    SqliteSaveStore store(dir.Path(), kTestSaveFile);
    EXPECT_EQ(store.GetInt("CHARACTER_SPEED", 5), 5);
    EXPECT_EQ(store.GetFloat("CHARACTER_SPEED", 5.0f), 6.5f);
    EXPECT_EQ(store.GetFloat("BULLET_POWER_KEY", 1.0f), 1.0f);
    EXPECT_EQ(store.GetInt("KEY_LEVEL", 2), 2);
    // A row that cannot be interpreted counts as absent, unlike a sound value of another type,
    // which HasKey still finds.
    EXPECT_FALSE(store.HasKey("KEY_LEVEL"));
    EXPECT_FALSE(store.GetBool("Key_People"));
    // One warning, although this key was asked for twice above.
    EXPECT_EQ(log.Count("key \"KEY_LEVEL\""), 1);
    EXPECT_EQ(log.Count("key \"Key_People\""), 1);
    // Bad rows alone do not condemn the whole file.
    EXPECT_TRUE(store.MovedAside().empty());
}

// One way to spoil a closed save. The reason is text that the warning must contain, so a case
// fails if the file is rejected on other grounds.
struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> apply;
    const char* reason;
    friend void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }
};

void WriteSomeSave(const fs::path& dataDir, int keys) {
    SqliteSaveStore store(dataDir, kTestSaveFile);
    // One transaction makes this a single commit instead of one for each record.
    engine::SaveTransaction all(store);
    // The padding matters: 200 records of over 300 bytes come to more than 60,000 bytes, so the
    // file spans many pages and cutting or altering it reaches stored data.
    for (int i = 0; i < keys; ++i)
        store.SetRecord("RECORD " + std::to_string(i),
                        "{\"pad\":\"" + std::string(300, 'x') + "\"}");
}

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second copy of that base.
class DamagedSave : public SqliteSaveStoreTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedSave, IsMovedAsideAndTheGameStartsFromDefaults) {
    WriteSomeSave(dir.Path(), 200);
    GetParam().apply(file);
    // Taken after the damage and before a store opens, to prove below that the file was moved
    // unchanged.
    std::string damagedBytes = ReadFile(file);

    fs::path aside;
    {
        SqliteSaveStore store(dir.Path(), kTestSaveFile);
        EXPECT_FALSE(store.FileExists());
        EXPECT_TRUE(store.Entries().empty());
        EXPECT_EQ(store.GetInt("KEY_LEVEL", 2), 2);
        aside = store.MovedAside();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(ReadFile(aside), damagedBytes);
        EXPECT_FALSE(fs::exists(file));
        // The move is reported in one line that holds both the new place and the reason.
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0].text;
        EXPECT_NE(line.find("moved it to " + aside.string()), std::string::npos) << line;
        EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;

        // The old path is free again, so this write starts a new save there.
        store.SetInt("KEY_LEVEL", 2);
    }
    SqliteSaveStore fresh(dir.Path(), kTestSaveFile);
    EXPECT_EQ(fresh.GetInt("KEY_LEVEL"), 2);
    // A single entry shows that none of the 200 old records came back.
    EXPECT_EQ(fresh.Entries().size(), 1u);
    EXPECT_TRUE(fresh.MovedAside().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSave,
    testing::Values(
        Damage{"Garbage",
               [](const fs::path& f) { WriteFile(f, std::string(5000, '\x5a') + "not a save"); },
               "not a database"},
        Damage{"Truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); },
               "malformed"},
        Damage{"TruncatedHeader", [](const fs::path& f) { fs::resize_file(f, 60); }, "malformed"},
        Damage{"FlippedPages",
               [](const fs::path& f) {
                   std::string bytes = ReadFile(f);
                   // Changes one byte near the start of each 4096-byte block after the first. In a
                   // file of 12288 bytes those are offsets 4099 and 8195. The first block holds
                   // the database header and stays intact, so the file still looks like a database
                   // and the integrity check has to find the damage.
                   for (std::size_t i = 4096; i < bytes.size(); i += 4096) bytes[i + 3] ^= 0x5f;
                   WriteFile(f, bytes);
               },
               "integrity check failed"},
        Damage{"UnknownSchemaVersion",
               [](const fs::path& f) { RawSql(f, "PRAGMA user_version = 99"); },
               "unknown schema version 99"},
        Damage{"AnotherProgramsDatabase",
               [](const fs::path& f) {
                   // The old file has to go first, so that the SQL runs on a new database without
                   // the save's marks.
                   fs::remove(f);
                   RawSql(f, "CREATE TABLE t(x)");
               },
               "not a test save"},
        Damage{"AnotherGamesSave",
               [](const fs::path& f) {
                   fs::remove(f);
                   // Written by the same store class under another identity, so the mark and not
                   // the layout must give it away. The temporary store closes at the end of the
                   // statement.
                   SqliteSaveStore(f.parent_path(), {0x4f544831, "not another game's save"})
                       .SetInt("KEY_LEVEL", 5);
               },
               "not a test save"},
        // The game's own mark and version over a table it could never write to.
        Damage{"OurMarkButNoTable",
               [](const fs::path& f) { RawSql(f, "DROP TABLE entries; CREATE TABLE t(x)"); },
               "its table of values is not the game's: SQL logic error: no such table: entries"},
        Damage{"OurMarkButNoKeyColumn",
               [](const fs::path& f) {
                   // The table has the right name here, so checking for its existence would not be
                   // enough.
                   RawSql(f, "DROP TABLE entries; CREATE TABLE entries(name, type, value)");
               },
               "its table of values is not the game's"},
        Damage{"OurMarkButKeysNotUnique",
               [](const fs::path& f) {
                   // The row itself is well formed; the missing uniqueness of the key is what must
                   // make the table unacceptable.
                   RawSql(f,
                          "DROP TABLE entries; CREATE TABLE entries(key, type, value);"
                          "INSERT INTO entries VALUES('KEY_LEVEL', 'int', '5')");
               },
               "its table of values is not the game's"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder that takes no writes, a full disk and a file-size limit, played by the store's file
// layer: a save that can still be read is played from, with one warning, and nothing of it is
// lost or overwritten.
struct Fault {
    // One condition under which the store cannot write. The function receives the size of the
    // save, as a limit has to be set relative to it.
    const char* name;
    std::function<void(engine::SaveFileFaults&, std::uintmax_t saveBytes)> apply;
    const char* journal = "WAL";  // DELETE: a file another build left with a rollback journal
    friend void PrintTo(const Fault& fault, std::ostream* os) { *os << fault.name; }
};

class UnwritableSave : public SqliteSaveStoreTest, public testing::WithParamInterface<Fault> {};

TEST_P(UnwritableSave, IsPlayedAsSavedWithOneWarning) {
    WriteSomeSave(dir.Path(), 20);
    {
        SqliteSaveStore store(dir.Path(), kTestSaveFile);
        store.SetInt("KEY_LEVEL", 5);
        store.SetFloat("CHARACTER_SPEED", 6.5f);
    }
    // Done before the bytes are recorded, because switching the journal mode can rewrite the
    // file's header.
    RawSql(file, std::string("PRAGMA journal_mode=") + GetParam().journal);
    const std::string before = ReadFile(file);
    // A second capture, so that the count below covers just the store with the fault.
    engine::LogCapture during;
    engine::SaveFileFaults faults;
    GetParam().apply(faults, before.size());
    {
        // The faults are in force from opening on, so reading the save must work without writing.
        // The null argument means no key rules.
        SqliteSaveStore store(dir.Path(), kTestSaveFile, nullptr, faults);
        EXPECT_TRUE(store.FileExists());
        EXPECT_EQ(store.GetInt("KEY_LEVEL", 2), 5);
        EXPECT_EQ(store.GetFloat("CHARACTER_SPEED", 5.0f), 6.5f);
        // The 20 records plus KEY_LEVEL and CHARACTER_SPEED.
        EXPECT_EQ(store.Entries().size(), 22u);
        store.SetInt("KEY_LEVEL", 6);
        {
            engine::SaveTransaction scope(store);
            store.SetInt("PEOPLE_COUNT_KEY 3", 2);
            store.SetInt("HOUSE_LEVEL_KEY 3", 1);
        }
        EXPECT_EQ(store.GetInt("KEY_LEVEL"), 6) << "play goes on from memory";
        // The values are readable above, so this call is how a caller learns that they have not
        // reached the file.
        EXPECT_FALSE(store.AllWritten());
        EXPECT_TRUE(store.MovedAside().empty());
        // A single write and a transaction both failed, yet there is one line.
        ASSERT_EQ(during.Lines().size(), 1u);
        EXPECT_NE(during.Lines()[0].text.find("progress will not be kept"), std::string::npos)
            << during.Lines()[0].text;
    }
    // Compared after the store has closed, so a late write on closing would be caught as well.
    EXPECT_EQ(ReadFile(file), before) << "the save is neither lost nor overwritten";
    SqliteSaveStore later(dir.Path(), kTestSaveFile);
    EXPECT_EQ(later.GetInt("KEY_LEVEL"), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnwritableSave,
    testing::Values(Fault{"ReadOnlyFolder", [](auto& f, auto) { f.readOnly = true; }},
                    Fault{"ReadOnlyFolderOldJournal", [](auto& f, auto) { f.readOnly = true; },
                          "DELETE"},
                    Fault{"FullDisk", [](auto& f, auto) { f.diskFull = true; }},
                    Fault{"FullDiskOldJournal", [](auto& f, auto) { f.diskFull = true; }, "DELETE"},
                    Fault{"FileSizeLimit",
                          [](auto& f, std::uintmax_t bytes) {
                              // With the limit at the present size the save can be read in full
                              // but cannot grow.
                              f.sizeLimit = static_cast<std::int64_t>(bytes);
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// The 6 fails and stays in memory; after the fault is lifted, the 7 is written and nothing is left
// waiting.
TEST_F(SqliteSaveStoreTest, WritesLandOnceTheDiskHasRoomAgain) {
    {
        SqliteSaveStore store(dir.Path(), kTestSaveFile);
        store.SetInt("KEY_LEVEL", 5);
    }
    engine::SaveFileFaults full;
    full.diskFull = true;
    {
        SqliteSaveStore store(dir.Path(), kTestSaveFile, nullptr, full);
        store.SetInt("KEY_LEVEL", 6);
        // Changed through the open store, as the case is about recovery without reopening.
        store.Faults().diskFull = false;
        store.SetInt("KEY_LEVEL", 7);
        EXPECT_TRUE(store.AllWritten());
    }
    EXPECT_EQ(SqliteSaveStore(dir.Path(), kTestSaveFile).GetInt("KEY_LEVEL"), 7);
    // The failed write gave the one warning; the recovery and the reopening add none.
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Moving a file aside needs a writable folder. Without one the damaged file keeps its place, the
// game still runs from memory, and the new value must not be written over the old bytes.
TEST_F(SqliteSaveStoreTest, ADamagedSaveInAFolderThatTakesNoWritesIsLeftAlone) {
    WriteFile(file, std::string(5000, '\x5a'));
    engine::SaveFileFaults readOnly;
    readOnly.readOnly = true;
    {
        SqliteSaveStore store(dir.Path(), kTestSaveFile, nullptr, readOnly);
        EXPECT_TRUE(store.MovedAside().empty());
        store.SetInt("KEY_LEVEL", 3);
        EXPECT_EQ(store.GetInt("KEY_LEVEL"), 3);
        EXPECT_EQ(log.Count("could not be moved aside"), 1);
    }
    // Checked after closing, with the level of 3 never having touched the file.
    EXPECT_EQ(ReadFile(file), std::string(5000, '\x5a'));
}

// The game's rules for its keys: what it cannot use reads as the default, one warning a value.
TEST_F(SqliteSaveStoreTest, AValueOutsideItsKeysRuleReadsAsTheDefault) {
    {
        // Written without rules as ordinary values; the SQL below then alters three of the four in
        // ways the setters would not.
        SqliteSaveStore store(dir.Path(), kTestSaveFile);
        store.SetInt("KEY_LEVEL", 9);
        store.SetFloat("CHARACTER_SPEED", 6.0f);
        store.SetFloat("RADIUS_KEY 4", 3.0f);
        store.SetInt("UNKNOWN", -7);
    }
    RawSql(file,
           "UPDATE entries SET value = 'nan' WHERE key = 'CHARACTER_SPEED';"
           "UPDATE entries SET value = '-5' WHERE key = 'KEY_LEVEL';"
           "UPDATE entries SET type = 'int', value = '3' WHERE key = 'RADIUS_KEY 4'");
    // Asked with a key, it returns the type, the lowest and highest value and optionally a
    // description for the warning. No result means the key has no rule, as for UNKNOWN.
    engine::SaveRules rules = [](std::string_view key) -> std::optional<engine::SaveRule> {
        if (key == "KEY_LEVEL")
            return engine::SaveRule{engine::SaveType::Int, 2, 2147483647, "a level"};
        if (key == "CHARACTER_SPEED")
            return engine::SaveRule{engine::SaveType::Float, 0.1, 1000, "a speed in units/s"};
        if (key.starts_with("RADIUS_KEY "))
            return engine::SaveRule{engine::SaveType::Float, 0, 100};
        return std::nullopt;
    };
    SqliteSaveStore store(dir.Path(), kTestSaveFile, rules);
    EXPECT_EQ(store.GetInt("KEY_LEVEL", 2), 2);
    // Text that parses as a float can still break its rule: nan lies in no range.
    EXPECT_EQ(store.GetFloat("CHARACTER_SPEED", 5.0f), 5.0f);
    // The 3 would fit the range of 0 to 100, but it is stored as an int, and the type is not
    // converted.
    EXPECT_EQ(store.GetFloat("RADIUS_KEY 4", 0.0f), 0.0f);
    EXPECT_EQ(store.GetInt("UNKNOWN"), -7) << "a key the game does not know is kept";
    // One warning for each altered value; UNKNOWN adds none.
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Count("key \"KEY_LEVEL\" holds \"-5\" as int, which is not a level from 2 to "
                        "2147483647; it reads as the default"),
              1);
    EXPECT_EQ(log.Count("key \"CHARACTER_SPEED\" holds \"nan\" as float, which is not a speed in "
                        "units/s from 0.1 to 1000"),
              1);
    EXPECT_EQ(log.Count("key \"RADIUS_KEY 4\" holds \"3\" as int, which the game reads as float"),
              1);
}

// SQLite treats a file of zero bytes as a new database, so it must be neither moved aside nor
// warned about.
TEST_F(SqliteSaveStoreTest, AnEmptyFileIsAFreshSave) {
    WriteFile(file, "");
    {
        SqliteSaveStore store(dir.Path(), kTestSaveFile);
        EXPECT_TRUE(store.MovedAside().empty());
        store.SetBool("Key_People", true);
    }
    EXPECT_TRUE(SqliteSaveStore(dir.Path(), kTestSaveFile).GetBool("Key_People"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SqliteSaveStoreTest, AFileThatCannotBeOpenedIsLeftAlone) {
    // A directory in the file's place makes opening fail even for the superuser, which file
    // permissions would not.
    fs::create_directories(file);
    SqliteSaveStore store(dir.Path(), kTestSaveFile);
    EXPECT_TRUE(store.MovedAside().empty());
    store.SetInt("KEY_LEVEL", 4);
    EXPECT_EQ(store.GetInt("KEY_LEVEL"), 4);
    EXPECT_TRUE(fs::is_directory(file));
    // Opening and the write after it share one warning.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("leaves the file as it is"), 1);
}

TEST_F(SqliteSaveStoreTest, FailedWritesKeepTheValuesInMemoryAndLogOnce) {
    // A data directory below a plain file cannot be made, whoever runs the test.
    WriteFile(dir.Path() / "blocker", "");
    // The parent of this directory is a plain file, so creating the directory fails until that
    // file is removed.
    fs::path dataDir = dir.Path() / "blocker" / "ashgrove";
    {
        SqliteSaveStore store(dataDir, kTestSaveFile);
        store.SetInt("KEY_LEVEL", 3);
        store.SetFloat("CHARACTER_SPEED", 5.5f);
        {
            engine::SaveTransaction scope(store);
            store.SetBool("Key_Zombie", true);
        }
        // The second value replaces the first in memory; the reopened store below must show 4 and
        // not 3.
        store.SetInt("KEY_LEVEL", 4);
        EXPECT_EQ(store.GetInt("KEY_LEVEL"), 4);
        EXPECT_EQ(store.GetFloat("CHARACTER_SPEED"), 5.5f);
        EXPECT_TRUE(store.GetBool("Key_Zombie"));
        EXPECT_FALSE(store.AllWritten());
        // Values in memory do not count as a file.
        EXPECT_FALSE(store.FileExists());
        EXPECT_EQ(log.Count("could not be written"), 1);
        EXPECT_EQ(log.Lines().size(), 1u);

        // Once the disk takes writes again, what waited in memory goes with the next write.
        fs::remove(dir.Path() / "blocker");
        // A write of another key carries along everything that failed before it, including the
        // bool from the transaction.
        store.SetInt("PEOPLE_COUNT_KEY 1", 1);
        EXPECT_TRUE(store.AllWritten());
    }
    SqliteSaveStore reopened(dataDir, kTestSaveFile);
    EXPECT_EQ(reopened.GetInt("KEY_LEVEL"), 4);
    EXPECT_EQ(reopened.GetFloat("CHARACTER_SPEED"), 5.5f);
    EXPECT_TRUE(reopened.GetBool("Key_Zombie"));
    EXPECT_EQ(reopened.GetInt("PEOPLE_COUNT_KEY 1"), 1);
}

TEST_F(SqliteSaveStoreTest, AReadOnlyDirectoryKeepsTheGameRunning) {
    // The superuser can write in spite of the permissions set below, so the test would prove
    // nothing.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    // Reading and entering the directory stay allowed; just creating files in it is refused.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    SqliteSaveStore store(dir.Path(), kTestSaveFile);
    store.SetInt("KEY_LEVEL", 3);
    store.SetInt("KEY_LEVEL", 4);
    EXPECT_EQ(store.GetInt("KEY_LEVEL"), 4);
    // Two writes failed, with one warning between them.
    EXPECT_EQ(log.Count("could not be written"), 1);
}

TEST_F(SqliteSaveStoreTest, ATransactionReachesTheFileOnlyAtItsOutermostEnd) {
    SqliteSaveStore store(dir.Path(), kTestSaveFile);
    // Creates the file first, so the checks below test for missing keys and not for a missing
    // file.
    store.SetInt("KEY_LEVEL", 2);
    // Opens a second store on the same file for each question, so it sees what has been committed
    // and not the first store's memory.
    auto onDisk = [&](const char* key) {
        return SqliteSaveStore(dir.Path(), kTestSaveFile).HasKey(key);
    };
    {
        engine::SaveTransaction outer(store);
        store.SetInt("PEOPLE_COUNT_KEY 2", 0);
        {
            engine::SaveTransaction inner(store);
            store.SetInt("HOUSE_LEVEL_KEY 2", 1);
        }
        // The inner scope has ended, but its write must wait for the outer one like the rest.
        EXPECT_FALSE(onDisk("PEOPLE_COUNT_KEY 2"));
        EXPECT_FALSE(onDisk("HOUSE_LEVEL_KEY 2"));
        // Pending writes count as not written, so a caller inside a transaction cannot take true
        // for granted.
        EXPECT_FALSE(store.AllWritten());
    }
    EXPECT_TRUE(store.AllWritten());
    EXPECT_TRUE(onDisk("PEOPLE_COUNT_KEY 2"));
    EXPECT_TRUE(onDisk("HOUSE_LEVEL_KEY 2"));
}

// The first store is closed before the deletion, and the new one must start as on a fresh install.
TEST_F(SqliteSaveStoreTest, DeleteSaveRemovesTheFile) {
    {
        SqliteSaveStore store(dir.Path(), kTestSaveFile);
        store.SetInt("KEY_LEVEL", 9);
    }
    std::string error;
    ASSERT_TRUE(SqliteSaveStore::DeleteSave(dir.Path(), error)) << error;
    SqliteSaveStore store(dir.Path(), kTestSaveFile);
    EXPECT_FALSE(store.FileExists());
    EXPECT_FALSE(store.HasKey("KEY_LEVEL"));
    EXPECT_TRUE(SqliteSaveStore::DeleteSave(dir.Path(), error)) << "deleting nothing is no error";
}

TEST(DefaultDataDir, FollowsTheDataHomeThenTheHomeDirectory) {
    // Environment variables belong to the whole process, so this restores them when the test ends,
    // also when an assertion fails.
    struct Env {
        const char* name;
        std::string saved;
        bool had;
        // Remembers separately whether the variable was set, because an unset variable and an
        // empty one are different states.
        explicit Env(const char* n) : name(n), had(std::getenv(n) != nullptr) {
            if (had) saved = std::getenv(n);
        }
        // A variable that did not exist is removed again instead of being left empty.
        ~Env() { had ? setenv(name, saved.c_str(), 1) : unsetenv(name); }
    } xdg("XDG_DATA_HOME"), home("HOME");

    setenv("XDG_DATA_HOME", "/data/home", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(engine::DefaultDataDir("game"), fs::path("/data/home/game"));
    // The XDG convention wants an absolute path here, so a relative one is treated as if it were
    // unset and HOME decides.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(engine::DefaultDataDir("game"), fs::path("/home/player/.local/share/game"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::DefaultDataDir("game"), fs::path("/home/player/.local/share/game"));
}

}  // namespace
