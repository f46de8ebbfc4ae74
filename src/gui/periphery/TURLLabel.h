#pragma once
// A label that opens a link: a web address in the browser, a "mailto:" address in the mail
// program, through the desktop's handler. It shows as a link (hand cursor, underlined, in
// NormalColor), takes ClickedColor once clicked, and can be reached and opened with the
// keyboard (Tab, then Enter or Space).

#include <QColor>
#include <QLabel>
#include <QString>

namespace halvane::gui {

class TURLLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString Url READ Url WRITE setUrl)
    Q_PROPERTY(QColor NormalColor READ NormalColor WRITE setNormalColor)
    Q_PROPERTY(QColor ClickedColor READ ClickedColor WRITE setClickedColor)
  public:
    explicit TURLLabel(QWidget* parent = nullptr);

    QString Url() const { return url_; }
    void setUrl(const QString& url);
    QColor NormalColor() const { return normalColor_; }
    void setNormalColor(const QColor& color);
    QColor ClickedColor() const { return clickedColor_; }
    void setClickedColor(const QColor& color) { clickedColor_ = color; }

    // Opens the link (as a click does): the desktop's handler, the clicked colour, then the
    // label's ordinary click handling (the clicked signal).
    void open();

  signals:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void setTextColor(const QColor& color);

    QString url_;
    QColor normalColor_{0x1a, 0x4f, 0xa0};
    QColor clickedColor_{0x6a, 0x2c, 0x91};
    bool pressed_ = false;
};

} // namespace halvane::gui
