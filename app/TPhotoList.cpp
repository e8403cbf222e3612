/*
 * Ties the photo list's model, selection and adder to the view and to the main window's commands.
 * Adding goes through the adder, whose Finished lands in FinishAdding to refresh the commands and
 * the status text. Removal and clearing act on the model directly. The Set helpers record each
 * command's state and emit it.
 */
#include "TPhotoList.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>

#include "TOpenImageDialog.h"
#include "TPhotoAdder.h"
#include "TPhotoListModel.h"
#include "TPhotoListView.h"
#include "TWaterMarkList.h"

TPhotoList::TPhotoList(TWaterMarkList& job, QWidget* mainWindow, QObject* parent)
    : QObject(parent), m_job(job), m_mainWindow(mainWindow) {
    m_model = new TPhotoListModel(job, this);
    m_selection = new QItemSelectionModel(m_model, this);
    m_adder = new TPhotoAdder(*m_model, this);
    // No progress window until SetProgressForm provides one, so adds made before that show
    // nothing.
    m_adder->SetProgressForm(nullptr, mainWindow);
    m_chooseFiles = [this] { return TOpenImageDialog::ChooseFiles(m_mainWindow); };
    connect(m_adder, &TPhotoAdder::Finished, this, &TPhotoList::FinishAdding);
    m_statusText = PhotoCountText(m_model->rowCount());
}

TPhotoList::~TPhotoList() = default;

void TPhotoList::AttachView(TPhotoListView* view) {
    view->setModel(m_model);
    view->setSelectionModel(m_selection);
    connect(view, &TPhotoListView::MouseReleased, this, &TPhotoList::ListBoxFilesMouseUp);
    connect(view, &TPhotoListView::DeleteRequested, this, &TPhotoList::MainItemDeleteImageClick);
    connect(view, &TPhotoListView::PathsDropped, this, &TPhotoList::AddDroppedPaths);
    // The dialog opens once the double click is over.
    connect(view, &TPhotoListView::AddRequested, this, &TPhotoList::BtnOpenImageClick,
            Qt::QueuedConnection);
}

void TPhotoList::SetProgressForm(TProgressForm* progress) {
    m_adder->SetProgressForm(progress, m_mainWindow);
}

QLabel* TPhotoList::CreateStatusLabel(QWidget* parent) {
    auto* label = new QLabel(m_statusText, parent);
    label->setObjectName(QStringLiteral("StatusText"));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(260);
    connect(this, &TPhotoList::StatusTextChanged, label, &QLabel::setText);
    return label;
}

int TPhotoList::SelectedRow() const {
    const QModelIndexList rows = m_selection->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString TPhotoList::PhotoCountText(int count) {
    return QStringLiteral("Добавлено изображений: ") + QString::number(count);
}

void TPhotoList::BtnOpenImageClick() {
    // A cancelled dialog still runs FinishAdding, so AddingFinished follows every click.
    const QStringList files = m_chooseFiles ? m_chooseFiles() : QStringList();
    if (files.isEmpty()) {
        FinishAdding(false, {});
        return;
    }
    AddPhotos(files);
}

void TPhotoList::AddPhotos(const QStringList& paths) {
    TPhotoAdder::TOptions options;
    // A single photo gets no progress window.
    options.ShowProgress = paths.size() >= 2;
    m_adder->Add(paths, options);
}

void TPhotoList::AddDroppedPaths(const QStringList& paths) {
    const QStringList photos = TOpenImageDialog::ExpandDroppedPaths(paths);
    // Drops that hold no picture add nothing and emit no AddingFinished.
    if (!photos.isEmpty()) AddPhotos(photos);
}

void TPhotoList::LoadProjectPhotos(const QStringList& paths, bool showProgress) {
    // Cancel first, so results of earlier requests cannot land in the emptied model.
    m_adder->Cancel();
    m_selection->clear();
    m_model->Clear();
    QStringList existing;
    for (const QString& path : paths)
        if (QFileInfo(path).isFile()) existing << path;
    TPhotoAdder::TOptions options;
    options.ShowProgress = showProgress;
    options.AdvanceBar = false;
    options.Cancellable = false;
    // With no existing file this is an empty Add, which finishes at once; the only change is the
    // status text.
    m_adder->Add(existing, options);
}

void TPhotoList::FinishAdding(bool, const QString& error) {
    // Runs at the end of every request, including cancelled and failed ones; it only enables
    // commands and never disables them. Save takes the start command's state, which has just been
    // set to true.
    if (m_model->rowCount() > 0) {
        SetStart(true);
        SetClear(true);
        SetSave(m_startEnabled);
    }
    SetStatusText();
    if (!error.isEmpty()) emit ErrorReported(error);
    emit AddingFinished();
}

bool TPhotoList::RemoveSelected() {
    const int row = SelectedRow();
    // No selection, or a row beyond the model, removes nothing and returns false.
    if (row < 0 || row >= m_model->rowCount()) return false;
    m_model->RemovePhoto(row);
    m_selection->clearSelection();
    // Start and Clear follow the job's WTCount; Delete is not changed here.
    const bool any = m_job.WTCount() > 0;
    SetStart(any);
    SetClear(any);
    SetStatusText();
    return true;
}

void TPhotoList::MainItemDeleteImageClick() {
    RemoveSelected();
}

void TPhotoList::BtnClearImageListClick() {
    m_adder->Cancel();
    m_selection->clear();
    m_model->Clear();
    SetStart(false);
    SetClear(false);
    SetDelete(false);
}

void TPhotoList::ListBoxFilesMouseUp(bool overLine, bool onMark) {
    if (overLine) {
        if (!onMark) {
            emit PreviewRequested();
        } else if (!RemoveSelected()) {
            return;
        }
    }
    // Reached after a preview, a removal, or a release away from the lines. A removal has cleared
    // the selection, so it disables Delete and asks for the placeholder.
    if (SelectedRow() < 0) {
        SetDelete(false);
        emit PlaceholderRequested();
    } else {
        SetDelete(true);
    }
}

void TPhotoList::SetStatusText() {
    m_statusText = PhotoCountText(m_model->rowCount());
    emit StatusTextChanged(m_statusText);
}

void TPhotoList::SetStart(bool enabled) {
    m_startEnabled = enabled;
    emit StartCommandEnabled(enabled);
}

void TPhotoList::SetClear(bool enabled) {
    m_clearEnabled = enabled;
    emit ClearCommandsEnabled(enabled);
}

void TPhotoList::SetDelete(bool enabled) {
    m_deleteEnabled = enabled;
    emit DeleteCommandEnabled(enabled);
}

void TPhotoList::SetSave(bool enabled) {
    m_saveEnabled = enabled;
    emit SaveCommandsEnabled(enabled);
}
