#pragma once
// The contact window: four panels, one per language (French, English, Dutch, Italian), each
// naming the maker and its postal address, with links to its web site, its after-sales e-mail
// address and the download of a remote-support tool. The texts, addresses and link targets
// are installation settings (section "contact" of the settings file). Only the panel of the
// stored language is shown; any other language shows all four.
//
// A small borderless area near the bottom-right corner runs the service action on a double
// click: the fixed service sequence written twelve times to the sign.

#include "core/link/Bytes.h"

#include <QDialog>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class Ttessmoor;
}

namespace halvane::gui {

// The contact settings, read from section "contact" of the settings file (keys Company,
// Address, Website, Email, AfterSalesEmail, RemoteSupport, and per panel Service_FR … and
// Remote_FR …); a missing key gives a neutral placeholder.
struct ContactDetails {
    QString company, address, website, remoteSupport;
    QString emailLink; // "mailto:" form
    QString emailText; // the address as shown
    // Per panel (French, English, Dutch, Italian): the after-sales line and the remote-help line.
    std::array<QString, 4> serviceText, remoteText;

    static ContactDetails load(const std::filesystem::path& programFolder);
};

// The language codes of the panels' settings keys, in panel order: "Service_FR" …
inline constexpr std::array<const char*, 4> kContactPanelCodes = {"FR", "EN", "NL", "IT"};

class ServiceArea;

class Ttessmoor : public QDialog {
    Q_OBJECT
  public:
    explicit Ttessmoor(std::filesystem::path programFolder, QWidget* parent = nullptr);
    ~Ttessmoor() override;

    // Where the service action's writes go (the link worker's raw sender). Called with the
    // twelve sequences; without a sender only serviceSendsRequested is emitted.
    using ServiceSender = std::function<void(const std::vector<link::Bytes>&)>;
    void setServiceSender(ServiceSender sender) { serviceSender_ = std::move(sender); }

    QWidget* serviceArea() const;

  signals:
    void serviceSendsRequested(const std::vector<link::Bytes>& sends);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void loadContactDetails();
    void placeServiceArea();
    void serviceAreaDblClick();

    std::unique_ptr<Ui::Ttessmoor> ui;
    std::filesystem::path programFolder_;
    ServiceArea* serviceArea_;
    ServiceSender serviceSender_;
};

} // namespace halvane::gui
