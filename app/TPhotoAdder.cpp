/*
 * Reads photos on the pool's threads and appends them to the model in request order on the owner's
 * thread. StartNext dispatches one task per path of the current request, and each task posts its
 * result to OnRead. AppendReady then appends the unbroken run of results from Next, and End closes
 * the request and starts the next waiting one. Raising m_generation makes every result still in
 * flight be ignored.
 */
#include "TPhotoAdder.h"

#include <QProgressBar>
#include <exception>

#include "DlgProgress.h"
#include "TPhotoListModel.h"

TPhotoAdder::TPhotoAdder(TPhotoListModel& model, QObject* parent)
    : QObject(parent), m_model(model), m_reader(&ReadPhotoInfo) {}

TPhotoAdder::~TPhotoAdder() {
    // Workers post their results to this object: none may be running once it is gone.
    ++m_generation;
    m_pool.clear();
    m_pool.waitForDone();
    if (m_current && m_current->Options.ShowProgress && m_progress) m_progress->hide();
}

void TPhotoAdder::SetProgressForm(TProgressForm* progress, QWidget* parentForm) {
    m_progress = progress;
    m_parentForm = parentForm;
}

void TPhotoAdder::Add(const QStringList& paths, const TOptions& options) {
    // Answered at once and never queued, so each Add gets exactly one Finished.
    if (paths.isEmpty()) {
        emit Finished(false, {});
        return;
    }
    m_waiting.push_back({paths, options, {}, 0});
    StartNext();
}

void TPhotoAdder::Cancel() {
    // Waiting requests are dropped without a Finished of their own; only the current one reports
    // cancelled.
    if (!m_current && m_waiting.empty()) return;
    ++m_generation;
    m_pool.clear();
    m_waiting.clear();
    if (m_current) End(true, {});
}

void TPhotoAdder::StartNext() {
    if (m_current || m_waiting.empty()) return;
    m_current = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_current->Results.resize(std::size_t(m_current->Paths.size()));
    if (m_current->Options.ShowProgress) ShowProgress();
    for (int i = 0; i < m_current->Paths.size(); ++i) Dispatch(i, m_current->Paths[i]);
}

void TPhotoAdder::Dispatch(int position, const QString& path) {
    const quint64 generation = m_generation;
    // The reader is copied into the task, so SetReader affects only later dispatches.
    m_pool.start([this, generation, position, path, reader = m_reader] {
        auto result = std::make_shared<TResult>();
        try {
            result->Info = reader(path);
        } catch (const std::exception& e) {
            result->Error = QString::fromLocal8Bit(e.what());
        } catch (...) {
            result->Error = QStringLiteral("Неизвестная ошибка");
        }
        QMetaObject::invokeMethod(
            this, [this, generation, position, result] { OnRead(generation, position, result); },
            Qt::QueuedConnection);
    });
}

void TPhotoAdder::OnRead(quint64 generation, int position, std::shared_ptr<TResult> result) {
    // Results of a cancelled or failed request carry an older generation and are dropped here.
    if (generation != m_generation || !m_current) return;
    m_current->Results[std::size_t(position)] = std::move(result);
    emit PhotoRead(position);
    AppendReady();
}

void TPhotoAdder::AppendReady() {
    TRequest& request = *m_current;
    const int count = int(request.Paths.size());
    // With three paths read in the order 2, 0, 1: nothing is appended after 2, photo 0 after 0,
    // and photos 1 and 2 after 1, when Next reaches 3 and End runs.
    while (request.Next < count && request.Results[std::size_t(request.Next)]) {
        std::shared_ptr<TResult> result = std::move(request.Results[std::size_t(request.Next)]);
        // An error is met only at its turn, after the photos before it are appended; the rest of
        // this request and all waiting ones are dropped.
        if (!result->Error.isEmpty()) {
            ++m_generation;
            m_pool.clear();
            m_waiting.clear();
            End(false, result->Error);
            return;
        }
        m_model.AppendPhoto(request.Paths[request.Next], std::move(result->Info));
        ++request.Next;
        if (request.Options.ShowProgress && request.Options.AdvanceBar && m_progress)
            m_progress->SetPosition(request.Next);
    }
    if (request.Next == count) End(false, {});
}

void TPhotoAdder::ShowProgress() {
    if (!m_progress) return;
    m_progress->SetSettingsDlg(m_parentForm, m_current->Options.Cancellable);
    m_progress->ProgressBar()->setMaximum(int(m_current->Paths.size()));
    m_cancelConnection = connect(m_progress, &TProgressForm::Cancelled, this, &TPhotoAdder::Cancel);
    m_progress->show();
}

void TPhotoAdder::End(bool cancelled, const QString& error) {
    const bool shown = m_current->Options.ShowProgress;
    // Reset before Finished, so handlers see Busy() false and StartNext can take the next waiting
    // request.
    m_current.reset();
    if (shown && m_progress) {
        disconnect(m_cancelConnection);
        m_progress->hide();
    }
    emit Finished(cancelled, error);
    StartNext();
}
