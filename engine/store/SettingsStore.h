#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/store/StoreError.h"

namespace gh {

class DataFolderLock;
class Log;

// The persistent key-value settings store: one value per text key, a 32-bit integer, a 32-bit
// float or a text. Backed by SQLite (one table with a column per type, and a checksum of each
// row, since SQLite keeps none for the values themselves).
//
// Reads never fail for want of a value: an absent key reads as 0, 0.0f or "". A key that holds
// a value of another type also reads as that default (getInt of a key written with setFloat
// is 0); writing a key with another type replaces its value and type.
//
// Every write is durable when it returns: each one is its own transaction, committed with a
// full sync, so a process killed at any moment keeps everything already written. A group of
// writes that belong together goes in transaction(): all of them are kept, or none.
// A failing read or write (disk full, file damaged while running) throws StoreError.
//
// Single-threaded, like the game. A moved-from store may only be destroyed or assigned to.
class SettingsStore {
  public:
    // Bumped by a release that changes the table; see the migration steps in the source.
    static constexpr int kSchemaVersion = 2;
    // The file of the game's progress.
    static constexpr const char* kFileName = "progress.db";

    struct Entry {
        std::string key;
        std::string type;  // "int", "float" or "string"
        using Value = std::variant<std::int32_t, float, std::string>;
        Value value;
        bool operator==(const Entry&) const = default;
    };

    // Opens (or creates) the store file `fileName` (a plain name, such as kFileName) in the
    // locked folder; holding the lock makes this process the only one that upgrades or repairs
    // the file, and the lock must stay held for as long as the store is in use. Damage is
    // reported in the log and never destroys anything:
    // - a file that is not a database or fails the integrity check is moved aside under a
    //   timestamped name and replaced by a fresh store holding those of its values that can
    //   still be read and pass their checksums;
    // - values that fail their checksum: the file is first copied aside (timestamped, with its
    //   journal files), then those values are removed and every value that checks out is kept.
    // Throws StoreError when the file cannot be opened or upgraded (a file from a newer release
    // is left as it is).
    static SettingsStore openFile(const DataFolderLock& folder, std::string_view fileName,
                                  Log& log);
    // A store that lives as long as this object; for tests and tools.
    static SettingsStore openInMemory(Log& log);

    SettingsStore(SettingsStore&&) noexcept;
    SettingsStore& operator=(SettingsStore&&) noexcept;
    ~SettingsStore();

    std::int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;

    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    // Writes a value of whichever type it holds (the inverse of entries()).
    void set(std::string_view key, const Entry::Value& value);

    bool hasKey(std::string_view key) const;
    void deleteAll();

    // Runs `work` as one transaction: its writes become durable together when it returns, and
    // an exception out of `work` undoes all of them (and is rethrown). Reads inside see the
    // writes made so far. A transaction inside another one is a savepoint: its failure undoes
    // only its own writes, and what it wrote is durable only when the outermost one commits.
    // Throws StoreError when the transaction cannot start or commit (nothing is kept then).
    void transaction(const std::function<void()>& work);

    // Every key with its type and value, ordered by key (for the state dump).
    std::vector<Entry> entries() const;

    // The database file; empty for an in-memory store.
    const std::filesystem::path& path() const;

  private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace gh
