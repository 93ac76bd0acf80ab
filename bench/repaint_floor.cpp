// The floor for the program's CPU while its scene runs: a bare Qt window of
// the scene window's size that repaints a 64 x 64 corner ten times a
// second, as the scene repaints the swimmer's cell. Runs until killed.

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Repainting : public QWidget {
public:
    Repainting()
    {
        resize(512, 562);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            dark_ = !dark_;
            update(0, 0, 64, 64);
        });
        timer_.start(100);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, 64, 64, dark_ ? Qt::darkBlue : Qt::blue);
    }

private:
    QTimer timer_;
    bool dark_ = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Repainting window;
    window.show();
    return app.exec();
}
