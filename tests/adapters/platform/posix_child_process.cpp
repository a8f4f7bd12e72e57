#include "posix_child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace cd::test {

namespace {

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe");
        }
        read = ends[0];
        write = ends[1];
    }
};

void writeAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n <= 0) {
            return;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

std::string readAll(int fd) {
    std::string text;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

ChildHoldingFile::ChildHoldingFile(const std::string& path, int flags) {
    Pipe ready;
    Pipe release;
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork");
    }
    if (pid_ == 0) {
        ::close(ready.read);
        ::close(release.write);
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
        const int error = fd < 0 ? errno : 0;
        writeAll(ready.write, &error, sizeof error);
        ::close(ready.write);
        char ignored;
        // Until the parent writes or its end closes.
        while (::read(release.read, &ignored, 1) < 0 && errno == EINTR) {
        }
        if (fd >= 0) {
            ::close(fd);
        }
        ::_exit(0);
    }
    ::close(ready.write);
    ::close(release.read);
    release_ = release.write;
    const std::string answer = readAll(ready.read);
    ::close(ready.read);
    int error = -1;
    if (answer.size() == sizeof error) {
        std::memcpy(&error, answer.data(), sizeof error);
    }
    if (error != 0) {
        letGo();
        throw std::runtime_error("child could not open " + path + ": " + std::strerror(error));
    }
}

ChildHoldingFile::~ChildHoldingFile() {
    letGo();
}

void ChildHoldingFile::letGo() {
    if (release_ >= 0) {
        ::close(release_);
        release_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
}

ChildWritingOnceOpened::ChildWritingOnceOpened(const std::string& path) {
    Pipe ready;
    Pipe release;
    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork");
    }
    if (pid_ == 0) {
        ::close(ready.read);
        ::close(release.write);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        const bool watching = watch >= 0 && ::inotify_add_watch(watch, path.c_str(), IN_OPEN) >= 0;
        const char answer = watching ? 'w' : 'x';
        writeAll(ready.write, &answer, 1);
        ::close(ready.write);
        if (!watching) {
            ::_exit(1);
        }
        alignas(inotify_event) char events[sizeof(inotify_event) + 256];
        while (::read(watch, events, sizeof events) < 0 && errno == EINTR) {
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        char ignored;
        while (::read(release.read, &ignored, 1) < 0 && errno == EINTR) {
        }
        if (fd >= 0) {
            ::close(fd);
        }
        ::_exit(0);
    }
    ::close(ready.write);
    ::close(release.read);
    release_ = release.write;
    const std::string answer = readAll(ready.read);
    ::close(ready.read);
    if (answer != "w") {
        letGo();
        throw std::runtime_error("child could not watch " + path);
    }
}

ChildWritingOnceOpened::~ChildWritingOnceOpened() {
    letGo();
}

void ChildWritingOnceOpened::letGo() {
    if (release_ >= 0) {
        ::close(release_);
        release_ = -1;
    }
    if (pid_ > 0) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
}

int openErrorInChild(const std::string& path, int flags) {
    Pipe answer;
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork");
    }
    if (pid == 0) {
        ::close(answer.read);
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
        const int error = fd < 0 ? errno : 0;
        writeAll(answer.write, &error, sizeof error);
        ::_exit(0);
    }
    ::close(answer.write);
    const std::string text = readAll(answer.read);
    ::close(answer.read);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    int error = -1;
    if (text.size() == sizeof error) {
        std::memcpy(&error, text.data(), sizeof error);
    }
    return error;
}

namespace {

int waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int runInOwnPidNamespace(const std::function<void()>& body) {
    std::fflush(stdout);
    const pid_t outer = ::fork();
    if (outer < 0) {
        throw std::runtime_error("fork");
    }
    if (outer == 0) {
        if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            ::_exit(kNoPidNamespace);
        }
        // The first child in the new PID namespace is its process 1.
        const pid_t inner = ::fork();
        if (inner == 0) {
            if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
                ::_exit(kNoPidNamespace);
            }
            int result = 0;
            try {
                body();
                result = ::testing::Test::HasFailure() ? 1 : 0;
            } catch (const std::exception& error) {
                std::printf("exception in the namespace: %s\n", error.what());
                result = 1;
            }
            std::fflush(stdout);
            ::_exit(result);
        }
        ::_exit(inner < 0 ? kNoPidNamespace : waitForExit(inner));
    }
    return waitForExit(outer);
}

std::string runAsUser(uid_t user, const std::function<std::string()>& work) {
    Pipe answer;
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork");
    }
    if (pid == 0) {
        ::close(answer.read);
        std::string text;
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) {
            text = "could not become user " + std::to_string(user);
        } else {
            text = work();
        }
        writeAll(answer.write, text.data(), text.size());
        ::_exit(0);
    }
    ::close(answer.write);
    std::string text = readAll(answer.read);
    ::close(answer.read);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return text;
}

}  // namespace cd::test
