#include "core/framework/service_log.h"

#include <mutex>

#include "core/framework/plain_journal.h"

namespace cd {

namespace {

std::mutex& journalMutex() {
    static std::mutex mutex;
    return mutex;
}

Journal*& installed() {
    static Journal* journal = nullptr;
    return journal;
}

void write(std::string_view area, JournalLevel level, std::string_view text) noexcept {
    static PlainJournal fallback(PlainJournal::Details::dropped);
    try {
        // One line at a time, so that a journal needs no lock of its own.
        const std::lock_guard lock(journalMutex());
        Journal* journal = installed();
        (journal ? *journal : fallback).write(area, level, text);
    } catch (...) {
        // Only the lock can throw here; the journal is the last resort of reporting.
    }
}

}  // namespace

void writeServiceLog(std::string_view area, std::string_view text) noexcept {
    write(area, JournalLevel::warning, text);
}

void writeServiceNote(std::string_view area, std::string_view text) noexcept {
    write(area, JournalLevel::note, text);
}

void writeServiceDetail(std::string_view area, std::string_view text) noexcept {
    write(area, JournalLevel::detail, text);
}

void installJournal(Journal* journal) noexcept {
    try {
        const std::lock_guard lock(journalMutex());
        installed() = journal;
    } catch (...) {
        // std::mutex::lock throws only on a broken system; the old journal stays.
    }
}

}  // namespace cd
