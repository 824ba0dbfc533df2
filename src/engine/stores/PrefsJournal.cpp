/*
 * Keeps preference changes that have not reached the store in a text file beside it, one line per
 * change under a header line. A new journal has no file until its first write, which builds one
 * under a temporary name, locks it and renames it into place. Later writes append only the changes
 * not yet in the file. The lock lasts as long as the descriptor, so a later run can tell a journal
 * left behind from one in use, take it over and parse its changes. Once they are dealt with,
 * retire() removes the file or sets it aside.
 */
#include "engine/stores/PrefsJournal.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

namespace rs::engine {

namespace fs = std::filesystem;

namespace {

// parse() compares the whole first line with this, so a file that starts with anything else yields
// no changes at all.
constexpr std::string_view kHeader = "railstrike prefs journal 1";
constexpr std::string_view kMarker = ".held-";
constexpr size_t kIdDigits = 16;

// The zero padding matters: isId() accepts exactly 16 digits, so a shorter id would make a journal
// that takeOver() never finds.
std::string randomId() {
    std::random_device rd;
    const uint64_t bits = (static_cast<uint64_t>(rd()) << 32) ^ rd();
    char id[kIdDigits + 1];
    std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(bits));
    return id;
}

// The id of a journal of `store` named `name`, or empty when the name is no such journal's.
std::string idOf(const std::string& name, const std::string& storeName) {
    const std::string prefix = storeName + std::string(kMarker);
    if (name.compare(0, prefix.size(), prefix) != 0) return {};
    std::string id = name.substr(prefix.size());
    return PrefsJournal::isId(id) ? id : std::string();
}

// Writes at an explicit offset and carries on after a short write or an interrupting signal. A
// result of zero counts as failure, since retrying it could loop forever. On failure part of the
// text may already be in the file, and the caller has to deal with that.
bool writeAt(int fd, const std::string& text, size_t offset, std::string& error) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n =
            ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads from the descriptor's current position, so it gets the whole file only on a freshly opened
// one.
bool readAll(int fd, std::string& text) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buf, static_cast<size_t>(n));
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes encodeKey(): "best%20score" becomes "best score". An escape cut short, such as "%2" at
// the end, is refused.
bool decodeKey(std::string_view text, std::string& key) {
    key.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            key += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return false;
        const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        key += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// The whole text must be a number that fits an int: "12x", "+5" and "3000000000" are all refused.
bool toInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

// Two spaces in a row give an empty field, which is how an empty key survives: "set  5" splits
// into "set", "" and "5".
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ' ') {
            out.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// One change line; false, with `what` saying why, when it does not read.
bool parseLine(std::string_view line, PrefsChange& c, std::string& what) {
    const std::vector<std::string_view> f = fields(line);
    std::string key;
    if (f.empty() || (f[0] != "set" && f[0] != "add")) {
        what = "not a set or add line";
        return false;
    }
    const bool isSet = f[0] == "set";
    if (f.size() != (isSet ? 3u : 5u)) {
        what = isSet ? "a set line takes a key and a value"
                     : "an add line takes a key, an amount, a minimum and a maximum";
        return false;
    }
    if (!decodeKey(f[1], key)) {
        what = "the key has a % not followed by two hexadecimal digits";
        return false;
    }
    // The size check above limits this to three numbers. A set line fills only the first, and the
    // default bounds then pass the check below.
    int numbers[3] = {0, INT_MIN, INT_MAX};
    for (size_t i = 2; i < f.size(); ++i) {
        if (!toInt(f[i], numbers[i - 2])) {
            what = "'" + std::string(f[i].substr(0, 24)) + "' is not a 32-bit integer";
            return false;
        }
    }
    // PrefsChange::step() hands these bounds to std::clamp, whose behaviour is undefined when the
    // low one is above the high one.
    if (numbers[1] > numbers[2]) {
        what = "the minimum is above the maximum";
        return false;
    }
    c = isSet ? PrefsChange::set(std::move(key), numbers[0])
              : PrefsChange::add(std::move(key), numbers[0], numbers[1], numbers[2]);
    return true;
}

}  // namespace

// An `fd` of -1 means there is no file yet; otherwise the journal owns the descriptor. `written`
// counts the changes the file already holds, and bytes_ is set separately by create() or
// takeOver().
PrefsJournal::PrefsJournal(fs::path path, std::string id, int fd, size_t written)
    : path_(std::move(path)), id_(std::move(id)), fd_(fd), written_(written) {}

// Closing releases the lock but leaves the file, so a journal that was not retired can be taken
// over later.
PrefsJournal::~PrefsJournal() {
    if (fd_ >= 0) ::close(fd_);
}

// The exact length also keeps names ending in ".tmp" or ".corrupt" from being taken for journals.
bool PrefsJournal::isId(const std::string& id) {
    return id.size() == kIdDigits && std::all_of(id.begin(), id.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

fs::path PrefsJournal::pathFor(const fs::path& store, const std::string& id) {
    fs::path p = store;
    p += std::string(kMarker) + id;
    return p;
}

std::unique_ptr<PrefsJournal> PrefsJournal::fresh(const fs::path& store) {
    std::string id = randomId();
    return std::unique_ptr<PrefsJournal>(new PrefsJournal(pathFor(store, id), id, -1, 0));
}

// Entry i of the result belongs to entry i of `contents`, provided `contents` comes in empty,
// because it is appended to. A journal that cannot be opened, locked or read is skipped and its
// file left where it is.
std::vector<std::unique_ptr<PrefsJournal>> PrefsJournal::takeOver(const fs::path& store,
                                                                  std::vector<Read>& contents) {
    const fs::path dir = store.has_parent_path() ? store.parent_path() : fs::path(".");
    const std::string storeName = store.filename().string();
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        if (idOf(p.filename().string(), storeName).empty()) continue;
        std::error_code timeEc;
        // A time that cannot be read comes back as the earliest possible one, so that file sorts
        // first. Equal times are ordered by path.
        found.emplace_back(fs::last_write_time(p, timeEc), p);
    }
    // The older journal's changes were made first.
    std::sort(found.begin(), found.end());

    std::vector<std::unique_ptr<PrefsJournal>> out;
    for (const auto& [time, p] : found) {
        int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        // The lock belongs to the opened file, not to its name. Another process may retire the
        // journal between the open and the lock here; without comparing inode and device, its
        // changes would be read and applied a second time.
        struct stat held, named;
        // Locked: its writer lives. Renamed or deleted since it was listed: its writer is done.
        bool ours = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
                    ::stat(p.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
                    held.st_dev == named.st_dev;
        std::string text;
        if (!ours || !readAll(fd, text)) {
            ::close(fd);
            continue;
        }
        Read r = parse(text, p.string());
        // The descriptor, and the lock with it, passes to the journal, so no other process can
        // take the file over while this object holds it.
        auto j = std::unique_ptr<PrefsJournal>(
            new PrefsJournal(p, idOf(p.filename().string(), storeName), fd, r.changes.size()));
        j->bytes_ = text.size();
        out.push_back(std::move(j));
        contents.push_back(std::move(r));
    }
    return out;
}

bool PrefsJournal::create(const std::string& text, std::string& error) {
    fs::path tmp = path_;
    tmp += ".tmp";
    // O_EXCL refuses a temporary file that already exists. O_CLOEXEC keeps a program started from
    // this one from inheriting the descriptor, and with it the lock, after this process has ended.
    int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot make " + tmp.string() + ": " + std::strerror(errno);
        return false;
    }
    // Locked and filled before the rename, so under its final name the journal is never seen
    // unlocked or half written. The lock and the descriptor stay with the file when its name
    // changes.
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!ok) error = std::string("cannot lock it: ") + std::strerror(errno);
    ok = ok && writeAt(fd, text, 0, error);
    if (ok && ::rename(tmp.c_str(), path_.c_str()) != 0) {
        error = "cannot rename it to " + path_.string() + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        ::close(fd);
        return false;
    }
    fd_ = fd;
    bytes_ = text.size();
    return true;
}

// `changes` is the full list from the start, not just the new ones, and its first written_ entries
// must be those already saved. With written_ at 3 and five changes, the last two are written at
// offset bytes_. A failure leaves both counters alone, so the next call tries the same lines
// again.
bool PrefsJournal::write(const std::vector<PrefsChange>& changes, std::string& error) {
    if (written_ >= changes.size()) return true;
    std::string text;
    for (size_t i = written_; i < changes.size(); ++i) text += line(changes[i]);
    if (fd_ < 0) {
        if (!create(std::string(kHeader) + "\n" + text, error)) return false;
    } else if (!writeAt(fd_, text, bytes_, error)) {
        // A change cut off by a full disk would read as a bad line: the file goes back to the
        // changes it held whole.
        if (::ftruncate(fd_, static_cast<off_t>(bytes_)) != 0) {
            error += std::string("; could not cut it back: ") + std::strerror(errno);
        }
        return false;
    } else {
        bytes_ += text.size();
    }
    // No fsync: like the store's own commits, a write survives the process being killed, and a
    // sync per purchase could stall a frame on phone storage.
    written_ = changes.size();
    return true;
}

// Does nothing for a journal that has no file. The ".corrupt" name no longer ends in a valid id,
// so takeOver() passes over a file set aside.
void PrefsJournal::retire(bool keepAside) {
    if (fd_ < 0) return;
    // Renamed or deleted while still locked, so no other process can take it over in between.
    if (keepAside) {
        fs::path aside = path_;
        aside += ".corrupt";
        ::rename(path_.c_str(), aside.c_str());
    } else {
        ::unlink(path_.c_str());
    }
    ::close(fd_);
    fd_ = -1;
}

// Spaces and newlines separate fields and lines, so they are escaped, as are '%', control
// characters and bytes beyond ASCII. The loop variable is unsigned so that a high byte gives a
// table index from 0 to 15.
std::string PrefsJournal::encodeKey(const std::string& key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : key) {
        if (c > ' ' && c < 0x7f && c != '%') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

// The closing newline marks the line as complete; parse() rejects a last line without it.
std::string PrefsJournal::line(const PrefsChange& c) {
    if (c.kind == PrefsChange::Kind::Set)
        return "set " + encodeKey(c.key) + " " + std::to_string(c.amount) + "\n";
    return "add " + encodeKey(c.key) + " " + std::to_string(c.amount) + " " +
           std::to_string(c.min) + " " + std::to_string(c.max) + "\n";
}

PrefsJournal::Read PrefsJournal::parse(const std::string& text, const std::string& file) {
    Read r;
    // Every bad line is counted, but only the first is described.
    auto bad = [&](size_t lineNo, const std::string& what) {
        if (r.badLines++ == 0) r.error = file + ":" + std::to_string(lineNo) + ": " + what;
    };
    std::string_view rest = text;
    size_t lineNo = 0;
    while (!rest.empty()) {
        ++lineNo;
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (lineNo == 1) {
            if (line == kHeader) continue;
            bad(1, "not a preference journal (the first line is not \"" + std::string(kHeader) +
                       "\"); none of it was read");
            return r;
        }
        PrefsChange c;
        std::string what;
        // Checked before the content, because a shortened line can still look valid: "add coins 5
        // 0 1000" cut after "100" would read as an addition with a maximum of 100.
        if (end == std::string_view::npos) {
            bad(lineNo, "the line is cut off");
        } else if (!parseLine(line, c, what)) {
            bad(lineNo, what);
        } else {
            r.changes.push_back(std::move(c));
        }
    }
    if (lineNo == 0) bad(1, "the file is empty");
    return r;
}

}  // namespace rs::engine
