#ifndef VELMORA_APP_SCREENFITTER_H
#define VELMORA_APP_SCREENFITTER_H

#include <QObject>
#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

// Keeps a window usable on the screen it is on. The window's content moves
// into a scroll area, so that every control stays reachable on a screen too
// small for it, and the window follows its content's size: it opens as
// large as the content or the screen's work area allows, grows as rows are
// added until the work area is full, and gives the height back when they
// go. On a screen large enough for the content it looks as if there were no
// scroll area at all.
class ScreenFitter : public QObject {
    Q_OBJECT
public:
    // Moves the window's layout, with everything in it, into a scroll area
    // that becomes the window's only child, and sizes the window. The
    // layout's menu bar, if it has one, stays on the window above the scroll
    // area. The fitter lives as long as the window.
    static void Install(QWidget *window);

    // The window size that shows content of size `content` whole when
    // `available` allows it, and otherwise as much of it as fits, with room
    // for the scroll bars, `scrollBarExtent` wide, that then appear.
    static QSize FittedSize(QSize content, QSize available, int scrollBarExtent);

    // Puts a window the fitter keeps back where it was: its frame at
    // `frame` and its own size `size`, but only where that frame lies whole
    // on the work area of one of the screens there are now. That size then
    // stands as the fit for the content as it is; the fitter changes it again
    // when the content changes. False, and nothing changed, when the frame
    // fits no screen (a screen that became smaller, a monitor that is gone).
    static bool Restore(QWidget *window, const QRect &frame, const QSize &size);

    // From now on fits the window, as at its first showing, to a work area
    // of `available` in place of its screen's: the window as it would be on
    // another screen.
    static void FitToArea(QWidget *window, QSize available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ScreenFitter(QWidget *window, QScrollArea *scrollArea);
    void Fit();
    QSize WantedContentSize() const;
    int MenuHeight() const;

    QWidget *window;
    QScrollArea *scrollArea;
    QSize fittedContent;
    int fittedMenuHeight = 0;
    QSize area;
};

#endif
