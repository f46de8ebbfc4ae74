// halvane-make-docs: writes the question-and-answer documents FAQ/FAQ_<language>.pdf from their
// text sources, and the help pictures FAQ/Help/Fr/<N>.png of the display rotation choices.
//
// Text sources are UTF-8 with a small markup: "# " a title, "## " a heading, "- " a list item,
// a blank line between paragraphs, `code` for what the user types.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextStream>

#include <cstdio>

namespace {

QString inlineMarkup(const QString& text) {
    QString html = text.toHtmlEscaped();
    // French typography: the space inside guillemets and before ? ! : ; never breaks a line.
    html.replace(QStringLiteral("« "), QStringLiteral("«&nbsp;"));
    html.replace(QStringLiteral(" »"), QStringLiteral("&nbsp;»"));
    for (const char* mark : {" ?", " !", " :", " ;"})
        html.replace(QLatin1String(mark), QStringLiteral("&nbsp;") + QLatin1String(mark).mid(1));
    static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    html.replace(code, QStringLiteral("<code style=\"background:#eef2ee\">\\1</code>"));
    return html;
}

// The text source as HTML for the text document.
QString toHtml(const QString& source) {
    QString html = QStringLiteral(
        "<html><body style=\"font-family:'Liberation Sans'; font-size:11pt; color:#1a1a1a\">");
    bool inList = false;
    QString paragraph;
    const auto flushParagraph = [&] {
        if (!paragraph.isEmpty())
            html += QStringLiteral("<p style=\"margin-bottom:10pt\">") + inlineMarkup(paragraph) +
                    QStringLiteral("</p>");
        paragraph.clear();
    };
    const auto closeList = [&] {
        if (inList)
            html += QStringLiteral("</ul>");
        inList = false;
    };
    for (const QString& raw : source.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            flushParagraph();
            closeList();
        } else if (line.startsWith(QLatin1String("## "))) {
            flushParagraph();
            closeList();
            html += QStringLiteral("<h2 style=\"color:#0b7a3b; font-size:14pt; "
                                   "margin-top:18pt\">") +
                    inlineMarkup(line.mid(3)) + QStringLiteral("</h2>");
        } else if (line.startsWith(QLatin1String("# "))) {
            flushParagraph();
            closeList();
            html += QStringLiteral("<h1 style=\"color:#0b7a3b; font-size:20pt\">") +
                    inlineMarkup(line.mid(2)) + QStringLiteral("</h1>");
        } else if (line.startsWith(QLatin1String("- "))) {
            flushParagraph();
            if (!inList)
                html += QStringLiteral("<ul>");
            inList = true;
            html += QStringLiteral("<li style=\"margin-bottom:3pt\">") + inlineMarkup(line.mid(2)) +
                    QStringLiteral("</li>");
        } else {
            if (!paragraph.isEmpty())
                paragraph += QLatin1Char(' ');
            paragraph += line;
        }
    }
    flushParagraph();
    closeList();
    return html + QStringLiteral("</body></html>");
}

bool writePdf(const QString& sourceFile, const QString& pdfFile) {
    QFile in(sourceFile);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "halvane-make-docs: cannot read %s\n", qPrintable(sourceFile));
        return false;
    }
    const QString source = QString::fromUtf8(in.readAll());
    const QString title = source.section(QLatin1Char('\n'), 0, 0).mid(2).trimmed();

    QPdfWriter writer(pdfFile);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Halvane"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    // The text document keeps its own margin of 2 cm around the text when it prints.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setResolution(300);

    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 11));
    document.setHtml(toHtml(source));
    document.print(&writer);
    if (!QFile::exists(pdfFile)) {
        std::fprintf(stderr, "halvane-make-docs: cannot write %s\n", qPrintable(pdfFile));
        return false;
    }
    return true;
}

// A help picture: the cross as mounted, turned by a quarter turns, with the word it shows and
// an arrow to the ceiling, so the installer can match the picture to the sign on the wall.
QImage rotationPicture(int index, int quarterTurns) {
    QImage image(720, 540, QImage::Format_RGB32);
    image.fill(QColor(0xf4, 0xf6, 0xf4));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QFont titleFont(QStringLiteral("Liberation Sans"), 26, QFont::Bold);
    p.setFont(titleFont);
    p.setPen(QColor(0x0b, 0x7a, 0x3b));
    p.drawText(QRect(0, 16, 720, 50), Qt::AlignCenter,
               QStringLiteral("Choix %1 : rotation de %2°").arg(index + 1).arg(90 * quarterTurns));

    // The cross, centred, turned as the sign would show its text.
    p.save();
    p.translate(360, 290);
    p.rotate(90.0 * quarterTurns);
    const int panel = 80;
    QPainterPath cross;
    cross.addRect(-panel / 2.0, -1.5 * panel, panel, 3 * panel);
    cross.addRect(-1.5 * panel, -panel / 2.0, 3 * panel, panel);
    cross.setFillRule(Qt::WindingFill);
    p.fillPath(cross.simplified(), QColor(0x12, 0x12, 0x12));
    p.setPen(QColor(0x33, 0xff, 0x55));
    p.setFont(QFont(QStringLiteral("Liberation Mono"), 22, QFont::Bold));
    p.drawText(QRectF(-1.5 * panel, -panel / 2.0, 3 * panel, panel), Qt::AlignCenter,
               QStringLiteral("PHARMA"));
    p.restore();

    // The arrow to the ceiling does not turn.
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 4));
    p.drawLine(640, 400, 640, 200);
    p.setBrush(QColor(0x44, 0x44, 0x44));
    p.drawPolygon(QPolygon({QPoint(625, 205), QPoint(655, 205), QPoint(640, 180)}));
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 14));
    p.drawText(QRect(580, 410, 120, 30), Qt::AlignCenter, QStringLiteral("plafond"));

    p.setFont(QFont(QStringLiteral("Liberation Sans"), 15));
    p.setPen(QColor(0x1a, 0x1a, 0x1a));
    p.drawText(QRect(30, 470, 660, 60), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("Validez l'image où le texte se lit comme sur votre croix."));
    p.end();
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: halvane-make-docs FAQ_SOURCE_FOLDER OUTPUT_FOLDER\n"
                             "Writes OUTPUT_FOLDER/FAQ/FAQ_<language>.pdf for each "
                             "FAQ_SOURCE_FOLDER/FAQ_<language>.txt and "
                             "OUTPUT_FOLDER/FAQ/Help/Fr/N.png.\n");
        return 2;
    }
    const QDir sources(args[1]);
    const QDir out(args[2]);
    if (!out.mkpath(QStringLiteral("FAQ/Help/Fr"))) {
        std::fprintf(stderr, "halvane-make-docs: cannot create %s/FAQ/Help/Fr\n",
                     qPrintable(out.path()));
        return 1;
    }
    // One document per source, so a language brings its document by bringing its source.
    const QStringList faqSources =
        sources.entryList({QStringLiteral("FAQ_*.txt")}, QDir::Files, QDir::Name);
    if (faqSources.isEmpty()) {
        std::fprintf(stderr, "halvane-make-docs: no FAQ_*.txt in %s\n", qPrintable(sources.path()));
        return 1;
    }
    for (const QString& source : faqSources) {
        const QString name = source.chopped(4); // without ".txt"
        if (!writePdf(sources.filePath(source),
                      out.filePath(QStringLiteral("FAQ/") + name + QStringLiteral(".pdf"))))
            return 1;
    }
    // The rotation choices of the port dialog: 0, a quarter turn, three quarter turns.
    const int quarterTurns[] = {0, 1, 3};
    for (int index = 0; index < 3; ++index) {
        const QString file = out.filePath(QStringLiteral("FAQ/Help/Fr/%1.png").arg(index));
        if (!rotationPicture(index, quarterTurns[index]).save(file)) {
            std::fprintf(stderr, "halvane-make-docs: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
