#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QUrl;
class QTextEdit;

// "About ZedoVudera": the program's picture, name, a link to the user guide and
// the credits. Created once at launch; Escape and the close button only hide it.
class TAboutForm : public QWidget {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QWidget* cxImage1 = nullptr;
    QLabel* cxLabel1 = nullptr;
    QLabel* cxHyperLinkEdit1 = nullptr;
    QTextEdit* cxMemo1 = nullptr;

    // Where the link leads: the installed user guide as HTML, else the one the
    // build made, else the Markdown beside the sources.
    static QString userGuidePath();

    // The link's click: the guide in the desktop's browser, or, when nothing can
    // open it, a note saying where the file is.
    void openUserGuide();
    // The desktop's URL handler and the note; tests replace them.
    std::function<bool(const QUrl&)> openUrl;
    std::function<void(const QString&)> showNotice;

protected:
};

// Draws the about box's picture (204 x 112) onto p within r.
class QPainter;
class QRect;
void PaintAboutPicture(QPainter& p, const QRect& r);
