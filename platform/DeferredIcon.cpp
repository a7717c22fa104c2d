#include "DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <memory>

namespace vindle {

namespace {

// The made icon, shared by the engine and its clones (QIcon clones an engine when it detaches).
struct Made {
    std::function<QIcon()> make;
    NullIcon null = NullIcon::Possible;
    bool done = false;
    QIcon icon;
};

class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::shared_ptr<Made> made) : made_(std::move(made)) {}

    QIconEngine* clone() const override { return new DeferredIconEngine(made_); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    bool isNull() override { return made_->null == NullIcon::Never ? false : Icon().isNull(); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }

private:
    const QIcon& Icon() {
        if (!made_->done) {
            // Set before the maker runs, so a maker that asks this same icon something gets the
            // still empty icon instead of recursing without end. A maker that throws is not run
            // again either.
            made_->done = true;
            if (made_->make) {
                made_->icon = made_->make();
            }
            // Frees whatever the maker captured, since it will not be called again.
            made_->make = nullptr;
        }
        return made_->icon;
    }

    std::shared_ptr<Made> made_;
};

}  // namespace

QIcon DeferredIcon(std::function<QIcon()> make, NullIcon null) {
    auto made = std::make_shared<Made>();
    made->make = std::move(make);
    made->null = null;
    return QIcon(new DeferredIconEngine(std::move(made)));
}

}  // namespace vindle
