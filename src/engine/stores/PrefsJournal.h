#pragma once
// Changes the preference store holds back (its file locked, read-only or on a full disk), kept
// on disk beside the store so that a game killed meanwhile loses none of them: the next start
// finds the journal and commits what it holds.
//
// Each process writes a journal of its own, <store>.held-<16 hex digits>, and holds an
// exclusive lock (flock) on it while it lives; a journal nobody holds belongs to a process that
// is gone and may be taken over. A journal is made whole under a temporary name and renamed into
// place, so a reader never sees one half-made; later changes are appended, and the file always
// holds the first N changes of its writer, in order. The text, one change a line:
//     railstrike prefs journal 1
//     set <key> <value>
//     add <key> <amount> <min> <max>
// Keys are written with every byte outside '!'..'~' and '%' itself as %XX.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/stores/PrefsChange.h"

namespace rs::engine {

class PrefsJournal {
public:
    // What a journal taken over holds. A line that does not read is skipped; the first such is
    // described in `error` as "<file>:<line>: <what>", and `badLines` counts them all.
    struct Read {
        std::vector<PrefsChange> changes;
        std::string error;
        size_t badLines = 0;
    };

    // Whether `id` is a journal's id: 16 hexadecimal digits.
    static bool isId(const std::string& id);
    // Where the journal `id` of `store` lives.
    static std::filesystem::path pathFor(const std::filesystem::path& store, const std::string& id);
    // This process's journal for `store`; nothing is on disk until the first write.
    static std::unique_ptr<PrefsJournal> fresh(const std::filesystem::path& store);
    // The journals beside `store` that no living process holds, locked for this one.
    static std::vector<std::unique_ptr<PrefsJournal>> takeOver(const std::filesystem::path& store,
                                                               std::vector<Read>& contents);

    PrefsJournal(const PrefsJournal&) = delete;
    PrefsJournal& operator=(const PrefsJournal&) = delete;
    ~PrefsJournal();  // lets go of the lock; the file stays

    const std::string& id() const { return id_; }
    const std::filesystem::path& path() const { return path_; }
    bool onDisk() const { return fd_ >= 0; }
    size_t written() const { return written_; }  // how many changes the file holds

    // Makes the file hold all of `changes`, of which it holds the first written() already.
    // On failure the file keeps what it held and `error` says why.
    bool write(const std::vector<PrefsChange>& changes, std::string& error);
    // Once its changes are in the store: deleted, or kept as <file>.corrupt when it held lines
    // that did not read, so no byte of it is lost.
    void retire(bool keepAside);

    static std::string encodeKey(const std::string& key);
    static std::string line(const PrefsChange& c);
    // Parses a journal's text; `file` only names it in the error.
    static Read parse(const std::string& text, const std::string& file);

private:
    PrefsJournal(std::filesystem::path path, std::string id, int fd, size_t written);
    bool create(const std::string& text, std::string& error);

    std::filesystem::path path_;
    std::string id_;
    int fd_ = -1;  // open and flock-ed while this process holds the journal
    size_t written_ = 0;
    size_t bytes_ = 0;  // the file's length after the last whole write
};

}  // namespace rs::engine
