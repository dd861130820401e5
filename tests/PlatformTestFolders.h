#pragma once
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// Points this test process's home, documents and runtime folders into a fresh temporary
// folder, so that no test reads or writes the user's own files. Build it before anything
// asks for a folder.
class PlatformTestFolders
{
public:
    PlatformTestFolders()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        const QString runtime = m_home.filePath("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }

    // False when a folder would still lie outside the temporary one.
    bool isValid() const
    {
        return m_home.isValid()
            && QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                   .startsWith(m_home.path())
            && QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                   .startsWith(m_home.path());
    }

private:
    QTemporaryDir m_home;
};
