#include "adapters/qt/qt_journal.h"

#include <QLoggingCategory>
#include <QString>

#include "core/framework/service_log.h"

namespace cd::qt {

namespace {

// Categories live for the whole process: Qt keeps a pointer to each name.
const QLoggingCategory& categoryOf(std::string_view area) {
    static const QLoggingCategory exchange(log_area::exchange.data(), QtInfoMsg);
    static const QLoggingCategory reports(log_area::reports.data(), QtInfoMsg);
    static const QLoggingCategory files(log_area::files.data(), QtInfoMsg);
    static const QLoggingCategory timers(log_area::timers.data(), QtInfoMsg);
    static const QLoggingCategory video(log_area::video.data(), QtInfoMsg);
    static const QLoggingCategory startup(log_area::startup.data(), QtInfoMsg);
    static const QLoggingCategory other("display", QtInfoMsg);
    for (const QLoggingCategory* category :
         {&exchange, &reports, &files, &timers, &video, &startup}) {
        if (area == category->categoryName()) {
            return *category;
        }
    }
    return other;
}

}  // namespace

QtJournal::QtJournal(bool details) {
    qSetMessagePattern(QStringLiteral(
        "%{time yyyy-MM-dd hh:mm:ss.zzz} %{if-category}%{category}: %{endif}%{message}"));
    if (details) {
        QLoggingCategory::setFilterRules(QStringLiteral("display.*.debug=true"));
    }
}

void QtJournal::write(std::string_view area, JournalLevel level, std::string_view text) noexcept {
    try {
        const QLoggingCategory& category = categoryOf(area);
        const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const QMessageLogger logger(nullptr, 0, nullptr, category.categoryName());
        switch (level) {
            case JournalLevel::detail:
                if (category.isDebugEnabled()) {
                    logger.debug(category).noquote() << line;
                }
                break;
            case JournalLevel::note:
                if (category.isInfoEnabled()) {
                    logger.info(category).noquote() << line;
                }
                break;
            case JournalLevel::warning:
                if (category.isWarningEnabled()) {
                    logger.warning(category).noquote() << line;
                }
                break;
        }
    } catch (...) {
        // A line that cannot be made is lost; the journal is the last resort of reporting.
    }
}

}  // namespace cd::qt
