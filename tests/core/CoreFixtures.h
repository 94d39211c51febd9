#pragma once

#include "ProgramFolder.h"
#include "QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>

namespace zat::test {

// The shipped locale, as its launcher runs the program.
inline constexpr const char* kProgramLocale = "es_MX.UTF-8@zat";

// Compiles the locales the tests switch between into the build's own folder (LOCPATH), once
// per build: test processes run in parallel, so each locale is built aside and moved in.
inline QString localeDir()
{
    static QString path;
    if (path.isEmpty()) {
        path = qEnvironmentVariable("ZAT_TEST_BINARY_DIR") + "/test-locales";
        QDir().mkpath(path);
        const QString sources = qEnvironmentVariable("ZAT_TEST_SOURCE_DIR");
        // The locale the program ships and runs under, and one that fails the checks.
        for (const auto& [source, name] :
             {std::pair<QString, QString>{sources + "/resources/locale/es_MX@zat", kProgramLocale},
              {sources + "/tests/core/fixtures/zz_TEST", "zz_TEST.UTF-8"}}) {
            const QString target = path + "/" + name;
            if (QFile::exists(target + "/LC_CTYPE"))
                continue;
            const QString aside = target + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
            const int rc = QProcess::execute("localedef", {"-i", source, "-f", "UTF-8", aside});
            EXPECT_TRUE(rc == 0 || rc == 1) << "localedef " << source.toStdString() << " rc " << rc;
            if (!QDir().rename(aside, target))
                QDir(aside).removeRecursively(); // another process was first
        }
        qputenv("LOCPATH", path.toLocal8Bit());
    }
    return path;
}

// Runs under a POSIX locale for the scope of the object.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name)
    {
        localeDir();
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, "C.UTF-8"); }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

} // namespace zat::test
