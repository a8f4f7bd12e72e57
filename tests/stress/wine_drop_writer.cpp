// The stress writer's hands under Wine: Wine applies Windows sharing rules only between its own
// processes, so a drop file must be written by a Windows program for the display's .exe to see
// the writer. This one does what it is told on standard input, one command a line, and answers
// each on standard output:
//
//   open-existing <0|1 truncate> <path>  -> "ok <handle>" | "absent"
//   create-new <path>                    -> "ok <handle>" | "exists"
//   write <handle> <hex bytes>           -> "ok"
//   truncate <handle> <size>             -> "ok"
//   close <handle>                       -> "ok"
//   write-file <path> <hex bytes>        -> "ok"   (created or emptied, written, closed)
//   replace-existing <from> <to>         -> "ok" | "absent"   (to must be there)
//   rename-new <from> <to>               -> "ok" | "exists"   (to must not be there)
//
// Anything else that fails answers "error <GetLastError()>". Paths are UTF-8. An open that the
// display's own open keeps out (a sharing violation) is tried again, as a till program would.
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::wstring wide(const std::string& utf8) {
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string bytesOf(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

bool busy(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

// CreateFileW for writing, tried again for up to 5 s while the display has the file open.
HANDLE openForWriting(const std::wstring& path, DWORD disposition) {
    for (int attempt = 0;; ++attempt) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || !busy(GetLastError()) || attempt == 500) {
            return h;
        }
        Sleep(10);
    }
}

bool writeAll(HANDLE h, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        DWORD wrote = 0;
        if (!WriteFile(h, data.data() + done, static_cast<DWORD>(data.size() - done), &wrote,
                       nullptr)) {
            return false;
        }
        done += wrote;
    }
    return true;
}

bool moveFile(const std::wstring& from, const std::wstring& to, DWORD flags) {
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), flags)) {
            return true;
        }
        if (!busy(GetLastError()) || attempt == 500) {
            return false;
        }
        Sleep(10);
    }
}

class Agent {
  public:
    std::string run(const std::string& line) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "open-existing") {
            int truncate = 0;
            std::string path;
            in >> truncate >> std::ws;
            std::getline(in, path);
            return keep(openForWriting(wide(path), truncate ? TRUNCATE_EXISTING : OPEN_EXISTING),
                        ERROR_FILE_NOT_FOUND, "absent");
        }
        if (command == "create-new") {
            std::string path;
            std::getline(in >> std::ws, path);
            return keep(openForWriting(wide(path), CREATE_NEW), ERROR_FILE_EXISTS, "exists");
        }
        if (command == "write" || command == "truncate" || command == "close") {
            long id = 0;
            in >> id;
            const auto found = handles_.find(id);
            if (found == handles_.end()) {
                return "error " + std::to_string(ERROR_INVALID_HANDLE);
            }
            HANDLE h = found->second;
            if (command == "close") {
                handles_.erase(found);
                return CloseHandle(h) ? "ok" : failed();
            }
            if (command == "write") {
                std::string hex;
                in >> hex;
                return writeAll(h, bytesOf(hex)) ? "ok" : failed();
            }
            long long size = 0;
            in >> size;
            LARGE_INTEGER at{};
            at.QuadPart = size;
            return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h) ? "ok"
                                                                                   : failed();
        }
        if (command == "write-file") {
            std::string hex, path;
            in >> hex >> std::ws;
            std::getline(in, path);
            HANDLE h = openForWriting(wide(path), CREATE_ALWAYS);
            if (h == INVALID_HANDLE_VALUE) {
                return failed();
            }
            const bool ok = writeAll(h, bytesOf(hex));
            CloseHandle(h);
            return ok ? "ok" : failed();
        }
        if (command == "replace-existing" || command == "rename-new") {
            std::string from, to;
            std::getline(in >> std::ws, from, '\t');
            std::getline(in, to);
            const bool replace = command == "replace-existing";
            if (replace && GetFileAttributesW(wide(to).c_str()) == INVALID_FILE_ATTRIBUTES) {
                return "absent";
            }
            if (moveFile(wide(from), wide(to), replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
                return "ok";
            }
            return !replace && GetLastError() == ERROR_ALREADY_EXISTS ? "exists" : failed();
        }
        return "error " + std::to_string(ERROR_INVALID_FUNCTION);
    }

  private:
    static std::string failed() { return "error " + std::to_string(GetLastError()); }

    std::string keep(HANDLE h, DWORD expected, const char* answer) {
        if (h == INVALID_HANDLE_VALUE) {
            return GetLastError() == expected ? answer : failed();
        }
        handles_[++last_] = h;
        return "ok " + std::to_string(last_);
    }

    std::map<long, HANDLE> handles_;
    long last_ = 0;
};

}  // namespace

int main() {
    Agent agent;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::cout << agent.run(line) << std::endl;  // flushed: the driver waits for each answer
    }
    return 0;
}
