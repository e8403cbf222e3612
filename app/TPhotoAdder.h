#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "TPhotoInfo.h"

class TPhotoListModel;
class TProgressForm;
class QWidget;

// Adds photos to the list without blocking the window: each photo's size and thumbnail are
// read on worker threads, and the photos are appended in the order they were asked for as
// soon as the earlier ones are in. Requests made while one is running wait their turn.
class TPhotoAdder : public QObject {
    Q_OBJECT

public:
    using TReader = std::function<TPhotoInfo(const QString& path)>;

    // How a request shows itself in the progress window.
    struct TOptions {
        bool ShowProgress = false;  // show the progress window while the request runs
        bool AdvanceBar = true;     // the bar counts the photos appended (else it stays at 0)
        bool Cancellable = true;    // with "Отмена", which ends the request
    };

    explicit TPhotoAdder(TPhotoListModel& model, QObject* parent = nullptr);
    ~TPhotoAdder() override;

    // The routine that reads a photo on a worker; ReadPhotoInfo unless a test sets another.
    void SetReader(TReader reader) { m_reader = std::move(reader); }
    // The progress window and the window it disables while shown; without one nothing shows.
    void SetProgressForm(TProgressForm* progress, QWidget* parentForm);
    QThreadPool& Pool() { return m_pool; }

    void Add(const QStringList& paths, const TOptions& options);
    // Drops every photo not appended yet, of this request and of those waiting.
    void Cancel();
    bool Busy() const { return m_current.has_value(); }

signals:
    // A worker has read the photo at this position of the running request (any order).
    void PhotoRead(int position);
    // A request ended: every photo appended, or cancelled, or stopped by an error (the
    // message is then not empty; the photos before it stay in the list).
    void Finished(bool cancelled, const QString& error);

private:
    struct TResult {
        TPhotoInfo Info;
        QString Error;  // an error that escaped the reader
    };
    struct TRequest {
        QStringList Paths;
        TOptions Options;
        std::vector<std::shared_ptr<TResult>> Results;
        int Next = 0;  // the next position to append
    };

    void StartNext();
    void Dispatch(int position, const QString& path);
    void OnRead(quint64 generation, int position, std::shared_ptr<TResult> result);
    void AppendReady();
    void ShowProgress();
    void End(bool cancelled, const QString& error);

    TPhotoListModel& m_model;
    TReader m_reader;
    QPointer<TProgressForm> m_progress;
    QPointer<QWidget> m_parentForm;
    QMetaObject::Connection m_cancelConnection;
    std::deque<TRequest> m_waiting;
    std::optional<TRequest> m_current;
    // Raised by every cancel, so that results of dropped requests are ignored.
    quint64 m_generation = 0;
    QThreadPool m_pool;
};
