#include "TMainController.h"

#include <QFileInfo>

#include "IMainView.h"
#include "OtherFunc.h"
#include "TProjectFile.h"
#include "TSettingsValues.h"
#include "TWaterMarkList.h"

namespace {

// Projects are named as the user chose; a folder or a missing file is not one.
bool IsFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Above this many photo keys ("ImageCount" above 3) the progress window shows that a project
// is loading.
constexpr qsizetype kProgressFromPhotos = 5;

}  // namespace

TMainController::TMainController(IMainView& view, const QString& dataFolder, QObject* parent)
    : QObject(parent), m_view(view), m_job(std::make_unique<TWaterMarkList>(dataFolder)) {
    m_timerBackUp.setObjectName(QStringLiteral("TimerBackUp"));
    m_timerBackUp.setInterval(kBackUpIntervalMs);
    connect(&m_timerBackUp, &QTimer::timeout, this, &TMainController::TimerBackUpTimer);
}

TMainController::~TMainController() {
    m_job->ClearAllWT();
}

bool TMainController::OpenProject(const QString& path) {
    if (!IsFile(path)) {
        m_view.ShowWarning(QStringLiteral("Проект не существует..."));
        return false;
    }
    const std::optional<TProjectData> data = ReadProjectFile(path);
    m_view.BeginProjectLoading();
    if (!data) {
        m_view.LoadProjectPhotos({}, false);  // the list is emptied all the same
        m_view.EndProjectLoading();
        return false;
    }
    // Photos moved or deleted since the save are left out without a message.
    m_view.LoadProjectPhotos(data->Images, data->Images.size() >= kProgressFromPhotos);
    m_openedProject = path;
    m_view.ProjectToPanel(*data);
    m_view.EndProjectLoading();
    return true;
}

bool TMainController::SaveProject(const QString& path) {
    if (!IsFile(m_openedProject) && !RegReadBool(SettingNames::HelpSaveProjHide))
        m_view.ShowSaveProjectHint();
    TProjectData data;
    data.Images = m_view.PhotoPaths();
    m_view.PanelToProject(data);
    const bool written = WriteProjectFile(path, data);
    m_openedProject = path;
    return written;
}

void TMainController::StartBackUp() {
    m_timerBackUp.start();
}

void TMainController::TimerBackUpTimer() {
    if (IsFile(m_openedProject)) SaveProject(m_openedProject);
}
