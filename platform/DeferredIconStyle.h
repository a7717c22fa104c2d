#pragma once
// The application's style with its standard icons (the title bar's, the system menu's, the menu
// bar's overflow arrow) read only when first drawn. Qt's own style reads each one from its
// image files as the widget is made, and the first read loads every image plugin; most of these
// icons are never drawn at all.

#include <QIcon>
#include <QProxyStyle>
#include <map>

namespace vindle {

class DeferredIconStyle : public QProxyStyle {
    Q_OBJECT

public:
    // On the application's default style.
    DeferredIconStyle();
    // On `base`, which it then owns.
    explicit DeferredIconStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    // One icon of each kind, shared by every widget that shows it: read at most once.
    mutable std::map<StandardPixmap, QIcon> icons_;
};

}  // namespace vindle
