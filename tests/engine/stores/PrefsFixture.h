#pragma once
// What the preference store's tests share: a fresh folder per test, plain SQLite connections
// and processes standing for another program or another game on the same file, and a clock
// the test steps for the store's retries.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/stores/PrefsStore.h"

namespace rs::test::prefs {

namespace fs = std::filesystem;
using rs::engine::PrefsStore;

inline std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compares a file's bytes without printing them (a database is mostly binary).
inline ::testing::AssertionResult hasBytes(const fs::path& p, const std::string& want) {
    if (!fs::exists(p)) return ::testing::AssertionFailure() << p << " does not exist";
    const std::string got = readBytes(p);
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << p << " holds " << got.size() << " bytes, not the " << want.size() << " expected";
}

// Runs SQL on a file with a plain connection, as another program would.
inline void rawExec(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

inline fs::path corrupt(const fs::path& p, int n) {
    fs::path out = p;
    out += ".corrupt-" + std::to_string(n);
    return out;
}

// The journals of held-back changes beside the store in `dir` (none set aside as corrupt).
inline std::vector<fs::path> journals(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find(".held-") != std::string::npos && name.find(".corrupt") == std::string::npos)
            out.push_back(it->path());
    }
    return out;
}

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
        dir = tmpl;
        file = dir / "prefs.db";
    }
    void TearDown() override {
        ::chmod(dir.c_str(), 0755);  // a test may have left it read-only
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::unique_ptr<PrefsStore> open() {
        return PrefsStore::open(file, [this](std::string_view line) { logs.emplace_back(line); });
    }
    std::unique_ptr<PrefsStore> open(const PrefsStore::Waits& waits, PrefsStore::Now now = {}) {
        return PrefsStore::open(
            file, [this](std::string_view line) { logs.emplace_back(line); }, waits,
            std::move(now));
    }
    bool logged(std::string_view text) const {
        for (const std::string& l : logs)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::string allLogs() const {
        std::string out;
        for (const std::string& l : logs) out += l + "\n";
        return out;
    }

    fs::path dir, file;
    std::vector<std::string> logs;
};

// Runs `body` in a child process that may not write files it does not own: as root (where
// permission bits stop nothing) the child drops to the unprivileged user first. Returns what the
// body returned, or nothing when the child could not drop its privileges.
inline std::optional<std::string> asUnprivileged(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 &&
            (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)) {
            ::_exit(3);
        }
        const std::string out = body();
        ssize_t n = ::write(fds[1], out.data(), out.size());
        ::_exit(n == static_cast<ssize_t>(out.size()) ? 0 : 4);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// Another program holding the file's lock: a child process opens the file with plain SQLite,
// runs `sql` (which takes the lock), tells the parent, and ends its transaction after `holdMs`.
class LockHolder {
public:
    LockHolder(const fs::path& file, const char* sql, int holdMs) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            sqlite3* db = nullptr;
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) ::_exit(2);
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(3);
            if (::write(fds[1], "L", 1) != 1) ::_exit(4);
            ::usleep(static_cast<useconds_t>(holdMs) * 1000);
            if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(5);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(fds[1]);
        char c = 0;
        locked_ = pid_ > 0 && ::read(fds[0], &c, 1) == 1;
        ::close(fds[0]);
    }
    ~LockHolder() { release(); }
    bool locked() const { return locked_; }
    bool done() {
        if (pid_ <= 0) return true;
        if (::waitpid(pid_, &status_, WNOHANG) != pid_) return false;
        pid_ = 0;
        return true;
    }
    // Waits for the child; true when it held and released the lock as asked.
    bool release() {
        if (pid_ > 0 && ::waitpid(pid_, &status_, 0) == pid_) pid_ = 0;
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }

private:
    pid_t pid_ = -1;
    int status_ = -1;
    bool locked_ = false;
};

inline int rawGet(const fs::path& p, const char* key) {
    sqlite3* db = nullptr;
    int value = INT_MIN;
    if (sqlite3_open(p.c_str(), &db) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

// Short waits, so that a lock of a second outlasts each of them.
constexpr PrefsStore::Waits kShortWaits{200, 10000, 10, 3000, 20, 400};

// Another program's write lock on a file in WAL mode, held by a second connection of this
// process with an open write transaction, for as long as the object lives.
class HeldLock {
public:
    explicit HeldLock(const fs::path& p) {
        held_ = sqlite3_open(p.c_str(), &db_) == SQLITE_OK &&
                sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldLock() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return held_; }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// The clock of the store's retries, stepped by the test.
class SteppedClock {
public:
    PrefsStore::Now now() const {
        return [t = t_] { return *t; };
    }
    void advance(std::chrono::milliseconds d) { *t_ += d; }

private:
    std::shared_ptr<engine::RetrySchedule::Clock::time_point> t_ =
        std::make_shared<engine::RetrySchedule::Clock::time_point>();
};

inline int rowCount(const fs::path& p) {
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open(p.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            n = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

// Another game on the same store: `body` runs in a child process (as the unprivileged user when
// asked and run as root, where permission bits stop nothing) and talks to the test in lines.
// The child runs no test code: it says what it saw, and the test checks it.
class GameProcess {
public:
    explicit GameProcess(const std::function<void(GameProcess&)>& body, bool unprivileged = false) {
        if (::pipe(toTest_) != 0) return;
        if (::pipe(toGame_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toTest_[0]);
            ::close(toGame_[1]);
            if (unprivileged && ::geteuid() == 0 &&
                (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)) {
                ::_exit(kCannotDropPrivileges);
            }
            body(*this);
            ::_exit(0);
        }
        ::close(toTest_[1]);
        ::close(toGame_[0]);
    }
    ~GameProcess() { finish(); }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    static constexpr int kCannotDropPrivileges = 3;

    // In the game.
    void say(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(toTest_[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ::_exit(4);
    }
    void waitForGo() {
        char c;
        while (::read(toGame_[0], &c, 1) < 0 && errno == EINTR) {
        }
    }

    // In the test. The next line the game said; empty once it has ended.
    std::string hear() {
        std::string line;
        char c = 0;
        for (;;) {
            ssize_t n = ::read(toTest_[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') return line;
            line += c;
        }
    }
    void go() {
        if (::write(toGame_[1], "g", 1) != 1) ADD_FAILURE() << "the game is gone";
    }
    void kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }
    // Waits for the game to end: its exit status, or -1 when it did not exit by itself.
    int finish() {
        if (pid_ > 0) {
            ::close(toGame_[1]);
            ::close(toTest_[0]);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = 0;
            exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return exit_;
    }

private:
    int toTest_[2] = {-1, -1};
    int toGame_[2] = {-1, -1};
    pid_t pid_ = -1;
    int exit_ = -1;
};

}  // namespace rs::test::prefs
