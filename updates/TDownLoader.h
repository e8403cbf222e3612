#pragma once

// The update check's worker thread: stamps "LastUpdate", then downloads the update
// information file into the data folder. The file ends up either complete or empty (a failed
// request, an error status, a time-out or an oversized answer), never half-written.

#include <QString>
#include <QThread>

class TDownLoader : public QThread {
    Q_OBJECT
public:
    // Limits that keep a slow or hostile server from holding the thread or filling the disk.
    static constexpr int kTimeoutMs = 30000;
    static constexpr qint64 kMaxBytes = qint64{64} * 1024;

    explicit TDownLoader(QObject* parent = nullptr);
    // Stops a download still under way and waits for the thread.
    ~TDownLoader() override;

    QString FURL;       // the address to fetch
    QString FToFolder;  // the file the answer is written to (a file path, despite the name)

protected:
    void run() override;
};
