#pragma once

#include "ui/AppState.h"
#include "ui/PlatformServices.h"

#include <QDialog>
#include <QLabel>

class QPushButton;

// A picture that reports double-clicks, keeping its aspect ratio when stretched.
class TPictureLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TPictureLabel(QWidget *parent = nullptr) : QLabel(parent) {}
    void setPicture(const QPixmap &picture);
    // The picture in this file, read when the label is first shown: most runs
    // never show it, and the full-size image would hold over a megabyte and the
    // time to decode it from start-up on.
    void setPictureFile(const QString &path);

Q_SIGNALS:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPixmap m_picture;
    QString m_pictureFile;
};

// The about box: product, subtitle and version; double-clicking the picture
// shows the connected Wi-Fi network's name. A dialog, so that screen readers
// announce it as one.
class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(AppState &state, const PlatformServices &services,
                       QWidget *parent = nullptr);

    QWidget *pHelpAbout = nullptr;
    TPictureLabel *zorvaicon = nullptr;
    QLabel *lblProduct = nullptr;
    QLabel *lblSubtitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDeveloper = nullptr;
    QLabel *lblEmail = nullptr;
    QLabel *lblCopyright = nullptr;
    QLabel *lblComment = nullptr;
    QPushButton *OkButton = nullptr;

    void OkButtonClick();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void zorvaiconDblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel();

    AppState &m_state;
    PlatformServices m_services;
};
