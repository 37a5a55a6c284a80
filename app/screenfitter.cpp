#include "screenfitter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace {

// The window's content, which the scroll area around it sizes to the area,
// or to the content's minimum where that is more. A line of wrapped text in
// the content (the message bar) would otherwise have the area size it to
// the height every part prefers at that width: the rows' view as tall as all
// its rows, thousands of pixels for a large book, and a widget for each row.
class CFittedContent : public QWidget {
public:
    int heightForWidth(int) const override { return -1; }
};

}  // namespace

void ScreenFitter::Install(QWidget *window)
{
    // A menu bar stays above the content instead of scrolling away with it.
    QLayout *contentLayout = window->layout();
    QWidget *menuBar = contentLayout->menuBar();
    contentLayout->setMenuBar(nullptr);
    auto *content = new CFittedContent;
    content->setObjectName(QStringLiteral("content"));
    // Taking over the layout takes its widgets along.
    content->setLayout(contentLayout);
    auto *scrollArea = new QScrollArea;
    scrollArea->setObjectName(QStringLiteral("contentScrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(content);
    auto *windowLayout = new QVBoxLayout(window);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setMenuBar(menuBar);
    windowLayout->addWidget(scrollArea);
    auto *fitter = new ScreenFitter(window, scrollArea);
    fitter->setObjectName(QStringLiteral("screenFitter"));
    content->installEventFilter(fitter);
    // A menu bar set on the window later asks the window for a new layout.
    window->installEventFilter(fitter);
    fitter->Fit();
}

QSize ScreenFitter::FittedSize(QSize content, QSize available, int scrollBarExtent)
{
    bool vertical = content.height() > available.height();
    bool horizontal = content.width() > available.width();
    // One scroll bar can take the room that makes the other necessary.
    horizontal = horizontal || (vertical && content.width() + scrollBarExtent > available.width());
    vertical = vertical || (horizontal && content.height() + scrollBarExtent > available.height());
    QSize size = content;
    if (vertical)
        size.rwidth() += scrollBarExtent;
    if (horizontal)
        size.rheight() += scrollBarExtent;
    return size.boundedTo(available);
}

void ScreenFitter::FitToArea(QWidget *window, QSize available)
{
    ScreenFitter *fitter = window->findChild<ScreenFitter *>(QString(), Qt::FindDirectChildrenOnly);
    if (fitter == nullptr)
        return;
    fitter->area = available;
    fitter->fittedContent = QSize();
    fitter->Fit();
}

ScreenFitter::ScreenFitter(QWidget *window, QScrollArea *scrollArea)
    : QObject(window), window(window), scrollArea(scrollArea)
{
}

// Rows added or removed, inputs shown or hidden and the plot hidden all
// reach the content as a layout request.
bool ScreenFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        Fit();
    return QObject::eventFilter(watched, event);
}

bool ScreenFitter::Restore(QWidget *window, const QRect &frame, const QSize &size)
{
    ScreenFitter *fitter = nullptr;
    for (QObject *child : window->children()) {
        if (auto *candidate = dynamic_cast<ScreenFitter *>(child))
            fitter = candidate;
    }
    if (fitter == nullptr || !frame.isValid() || !size.isValid() || size.width() > frame.width() ||
        size.height() > frame.height())
        return false;
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (std::none_of(screens.begin(), screens.end(),
                     [&frame](const QScreen *screen) { return screen->availableGeometry().contains(frame); }))
        return false;
    window->resize(size);
    // A window's position is that of its frame.
    window->move(frame.topLeft());
    fitter->fittedContent = fitter->WantedContentSize();
    fitter->fittedMenuHeight = fitter->MenuHeight();
    return true;
}

QSize ScreenFitter::WantedContentSize() const
{
    const QWidget *content = scrollArea->widget();
    return content->sizeHint().expandedTo(content->minimumSizeHint());
}

int ScreenFitter::MenuHeight() const
{
    const QWidget *menuBar = window->layout()->menuBar();
    return menuBar ? menuBar->sizeHint().height() : 0;
}

void ScreenFitter::Fit()
{
    const QSize wanted = WantedContentSize();
    const int menuHeight = MenuHeight();
    if ((wanted == fittedContent && menuHeight == fittedMenuHeight) ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const bool firstFit = !fittedContent.isValid();
    fittedContent = wanted;
    fittedMenuHeight = menuHeight;

    QSize available = area.isValid() ? area : window->screen()->availableGeometry().size();
    // The frame is known once the window manager has framed the window.
    if (window->isVisible())
        available -= window->frameGeometry().size() - window->geometry().size();
    available.rheight() -= menuHeight;
    const int scrollBarExtent = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollArea);
    const QSize fitted = FittedSize(wanted, available, scrollBarExtent);
    // The height follows the content both ways; a width the user has given
    // the plot is kept.
    const int width = firstFit ? fitted.width() : std::min(std::max(window->width(), fitted.width()), available.width());
    window->resize(width, fitted.height() + menuHeight);
}
