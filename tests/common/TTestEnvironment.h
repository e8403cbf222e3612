#pragma once

// A private store, data folder and runtime folder for one test: the XDG variables point into a
// temporary folder for the test's lifetime, so no test touches the real user's settings and
// parallel tests never meet. Also provides the one QCoreApplication some tests need.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <string>

#include "TestFiles.h"

class TTestEnvironment {
public:
    TTestEnvironment() {
        QDir root(m_root.path());
        root.mkpath(QStringLiteral("config"));
        root.mkpath(QStringLiteral("data"));
        root.mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Set("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")));
        Set("XDG_DATA_HOME", root.filePath(QStringLiteral("data")));
        Set("XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime")));
    }

    ~TTestEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value.isNull())
                qunsetenv(name.c_str());
            else
                qputenv(name.c_str(), value);
        }
    }

    TTestEnvironment(const TTestEnvironment&) = delete;
    TTestEnvironment& operator=(const TTestEnvironment&) = delete;

    // Sets an environment variable until the environment goes.
    void Set(const char* name, const QString& value) {
        if (m_saved.find(name) == m_saved.end())
            m_saved[name] = qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
        qputenv(name, value.toUtf8());
    }

    QString Root() const { return m_root.path(); }
    QString StoreFile() const {
        return m_root.path() + QStringLiteral("/config/Kelvo Software/Tessary.reg");
    }
    QString DataHome() const { return m_root.path() + QStringLiteral("/data"); }
    QString RuntimeDir() const { return m_root.path() + QStringLiteral("/runtime"); }

    static QCoreApplication& App() {
        static int argc = 1;
        static char name[] = "tessary-test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        return app;
    }

private:
    QTemporaryDir m_root;
    std::map<std::string, QByteArray> m_saved;
};
