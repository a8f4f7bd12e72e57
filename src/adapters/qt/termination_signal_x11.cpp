// The Linux side: the signal handler writes a byte into a pipe that the event loop watches, the
// one thing a handler may safely do.
#include "adapters/qt/termination_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "core/framework/service_log.h"

namespace cd::qt {
namespace {

int wakePipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void quitOnTerminationSignal() {
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        writeServiceLog(log_area::startup,
                        std::string("SIGTERM will kill the display: ") + std::strerror(errno));
        return;
    }
    auto* notifier =
        new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        while (::read(wakePipe[0], &byte, 1) > 0) {
        }
        writeServiceNote(log_area::startup, "SIGTERM received: the display ends");
        // Every event loop ends, a message box's too, so that main returns.
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace cd::qt
