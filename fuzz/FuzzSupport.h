#pragma once
// What every fuzz target shares: one application object for the whole run, and the
// program's diagnostics switched off (printing them would take most of the time).
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

// Call first in every input; `gui` gives a (headless) QGuiApplication.
inline void setUp(bool gui = false)
{
    static bool done = [gui] {
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!qEnvironmentVariableIsSet("SORVANE_FUZZ_VERBOSE")) {
            qInstallMessageHandler(quietMessages);
            // Off at the source: a message dropped by the handler is still formatted.
            QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        }
        if (gui)
            new QGuiApplication(argc, argv);
        else
            new QCoreApplication(argc, argv);
        return true;
    }();
    Q_UNUSED(done);
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// A broken promise of the code under test: stop here so that the fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

} // namespace fuzz
