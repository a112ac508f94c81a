#pragma once

#include <QWebEngineView>

// A window that a page script opens (window.open): an ordinary web view on
// the terminal's profile, without the host bridge, gone when closed.
class PopupWindow : public QWebEngineView
{
    Q_OBJECT
public:
    explicit PopupWindow(QWebEngineProfile *profile);

    // Closes every popup still open; they must go before their profile.
    static void closeAll();
};
