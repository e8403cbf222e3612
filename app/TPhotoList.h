#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QItemSelectionModel;
class QLabel;
class QWidget;
class TPhotoAdder;
class TPhotoListModel;
class TPhotoListView;
class TProgressForm;
class TWaterMarkList;

// The photo list panel's logic: adding (open dialog, drops, projects), removing and clearing
// photos, and the state of the commands and of the status text that follow the list. The
// main window connects the signals to its buttons, menu items and status bar; each signal is
// sent whenever the list sets that state, also when it does not change, because other
// commands (a running batch, say) may have changed the control in between.
class TPhotoList : public QObject {
    Q_OBJECT

public:
    // Returns the files the user chose; empty when the dialog was cancelled.
    using TFileChooser = std::function<QStringList()>;

    // mainWindow: the owner of the open dialog, disabled by the progress window while many
    // photos are added.
    TPhotoList(TWaterMarkList& job, QWidget* mainWindow, QObject* parent = nullptr);
    ~TPhotoList() override;

    TPhotoListModel* Model() const { return m_model; }
    QItemSelectionModel* SelectionModel() const { return m_selection; }
    TPhotoAdder* Adder() const { return m_adder; }

    // Shows the list in the view and takes the view's requests.
    void AttachView(TPhotoListView* view);
    void SetProgressForm(TProgressForm* progress);
    // The open dialog; TOpenImageDialog unless a test sets another.
    void SetFileChooser(TFileChooser chooser) { m_chooseFiles = std::move(chooser); }

    // The status bar's panel: a centred label, 260 pixels wide, showing the status text as the
    // list sets it (assistive technology reads it as the label's text).
    QLabel* CreateStatusLabel(QWidget* parent);

    int SelectedRow() const;
    static QString PhotoCountText(int count);
    QString StatusText() const { return m_statusText; }
    bool IsStartEnabled() const { return m_startEnabled; }
    bool IsClearEnabled() const { return m_clearEnabled; }
    bool IsDeleteEnabled() const { return m_deleteEnabled; }
    bool IsSaveEnabled() const { return m_saveEnabled; }

public slots:
    // "Добавить изображения": the open dialog, then the chosen photos.
    void BtnOpenImageClick();
    // Adds photos in this order without asking; two or more show the progress window.
    void AddPhotos(const QStringList& paths);
    // Files as they are, folders by the pictures in them.
    void AddDroppedPaths(const QStringList& paths);
    // "Удалить выбранное изображение" (and Delete in the list).
    void MainItemDeleteImageClick();
    // "Очистить список".
    void BtnClearImageListClick();
    // A mouse button released over the list: a preview, or the removal through the mark.
    void ListBoxFilesMouseUp(bool overLine, bool onMark);
    // Opening a project: the list is emptied and filled with the photos that exist, with a
    // busy progress window (no stop button, bar at 0) when showProgress is set.
    void LoadProjectPhotos(const QStringList& paths, bool showProgress);

signals:
    void StatusTextChanged(const QString& text);
    void StartCommandEnabled(bool enabled);      // BtnStart
    void ClearCommandsEnabled(bool enabled);     // BtnClearImageList, MainItemClearImageList
    void DeleteCommandEnabled(bool enabled);     // MainItemDeleteImage
    void SaveCommandsEnabled(bool enabled);      // MainItemSaveProject, ItemSaveProjectAs
    void PreviewRequested();                     // StartRender
    void PlaceholderRequested();                 // the placeholder picture into the preview
    void ErrorReported(const QString& message);  // for the application's error report
    void AddingFinished();

private:
    bool RemoveSelected();
    void FinishAdding(bool cancelled, const QString& error);
    void SetStatusText();
    void SetStart(bool enabled);
    void SetClear(bool enabled);
    void SetDelete(bool enabled);
    void SetSave(bool enabled);

    TWaterMarkList& m_job;
    QPointer<QWidget> m_mainWindow;
    TPhotoListModel* m_model = nullptr;
    QItemSelectionModel* m_selection = nullptr;
    TPhotoAdder* m_adder = nullptr;
    TFileChooser m_chooseFiles;
    QString m_statusText;
    bool m_startEnabled = false;
    bool m_clearEnabled = false;
    bool m_deleteEnabled = false;
    bool m_saveEnabled = false;
};
