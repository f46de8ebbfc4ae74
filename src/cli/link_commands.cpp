// Commands on the serial link: frame bytes, ports, detection and every single-command action.

#include "CliCommands.h"
#include "LinkJobs.h"

#include "core/app/DeviceProfiles.h"
#include "core/app/MasterSlave.h"
#include "core/i18n/LanguageFiles.h"
#include "core/link/CommandFrame.h"
#include "core/link/CommandSenders.h"
#include "core/link/CommandSet.h"
#include "core/link/EscapedFrame.h"
#include "core/link/PortDialogModel.h"
#include "core/link/PortSelection.h"
#include "core/platform/PortListing.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

namespace halvane::cli {
namespace {

using link::Bytes;

// A sign address is judged by its length alone: exactly 10 characters, as in 12345-6789; the text
// then goes unchanged to the frame builders and senders.
void requireAddress(const std::string& address) {
    if (address.size() != 10)
        throw UsageError("\"" + address +
                         "\" is not a sign address: it has 10 characters, such as 12345-6789");
}

// Succeeds only when stoi consumed the whole text, so "12x" and "" are refused while " 12" and
// "+12" pass; invalid_argument and out_of_range from stoi both land in the catch and end in the
// same UsageError.
int parseInteger(const std::string& text, const std::string& what) {
    try {
        std::size_t used = 0;
        const int v = std::stoi(text, &used);
        if (used == text.size())
            return v;
    } catch (const std::exception&) {
    }
    throw UsageError("\"" + text + "\" is not a whole number (" + what + ")");
}

// Returns the value unchanged so a check can sit inside a builder call, e.g. checkRange(4, 0, 3,
// "--level") throws "--level must be 0..3, not 4".
int checkRange(int value, int low, int high, const std::string& what) {
    if (value < low || value > high)
        throw UsageError(what + " must be " + std::to_string(low) + ".." + std::to_string(high) +
                         ", not " + std::to_string(value));
    return value;
}

// Splits on commas: "1,2," gives two numbers because getline yields nothing after the last comma,
// an empty text gives an empty list, and "1,,2" hands an empty item to parseInteger, which refuses
// it.
std::vector<int> parseNumberList(const std::string& text, const std::string& what) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        out.push_back(parseInteger(item, what));
    return out;
}

// Each number is range-checked before the narrowing cast, so "256" is refused instead of wrapping
// to 0.
Bytes byteList(const std::string& text, const std::string& what) {
    Bytes out;
    for (int v : parseNumberList(text, what))
        out.push_back(static_cast<std::uint8_t>(checkRange(v, 0, 255, what)));
    return out;
}

// A length of 0 accepts any non-empty run of digits; otherwise the count must match, e.g. with
// length 4 "0930" passes while "930" and "09:30" fail.
void requireDigits(const std::string& body, std::size_t length, const std::string& what) {
    const bool digits = !body.empty() && body.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || (length && body.size() != length))
        throw UsageError(what + " must be " +
                         (length ? std::to_string(length) + " digits" : std::string("digits")) +
                         ", not \"" + body + "\"");
}

app::LocalTime parseLocalTime(const std::string& text) {
    int y, mo, d, h, mi, s;
    char t;
    // The %c takes the single character between date and time, which must be 'T'; sscanf stops
    // after the seventh field, so characters after the seconds are not examined.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &t, &h, &mi, &s) != 7 ||
        t != 'T' || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 ||
        mi < 0 || s < 0 || y < 0)
        throw UsageError("--at must be YYYY-MM-DDTHH:MM:SS, not \"" + text + "\"");
    // The weekday is not part of the text; it is computed from the date for the LocalTime.
    return app::LocalTime{y, mo, d, h, mi, s, app::dayOfWeekOf(y, mo, d)};
}

// Only these two words pass; brightness and schedule get "normal" from the FrameOptions default
// when --program is left out.
bool isSpecialProgram(const std::string& program) {
    if (program == "normal")
        return false;
    if (program == "special")
        return true;
    throw UsageError("--program must be normal or special, not \"" + program + "\"");
}

// --- frame ---------------------------------------------------------------------------------

struct FrameOptions {
    // One FrameOptions is shared by every KIND; each KIND's builder reads only the fields its own
    // options fill, and the rest keep these defaults.
    std::string address;
    std::string master, at, program = "normal", list, values, body;
    int level = -1, value = 0, index = 0;
};

void addFrameCommand(CLI::App& app) {
    // Held in a shared_ptr because the KIND callbacks run after this function returns and must
    // reach the values the parser wrote.
    auto opts = std::make_shared<FrameOptions>();
    auto* frame = app.add_subcommand(
        "frame", "print the bytes one exchange writes on the line, as hexadecimal pairs");
    // Exactly one KIND must follow frame, so frame alone is a parse error.
    frame->require_subcommand(1);
    frame->add_option("--address", opts->address, "the sign's address (10 characters)")->required();

    // Registers one KIND whose callback checks --address, builds the bytes with the given lambda
    // and prints them; the subcommand is returned so the caller can chain the KIND's own options,
    // and the [&] capture is used only while this function registers.
    auto kind = [&](const char* name, const char* help, auto build) {
        auto* sub = frame->add_subcommand(name, help);
        sub->fallthrough(); // --address may follow KIND
        sub->callback([opts, build] {
            requireAddress(opts->address);
            std::cout << link::toHex(build(*opts)) << "\n";
        });
        return sub;
    };
    using link::buildCommandExchange;

    kind("master", "set master (0xA0)",
         [](const FrameOptions& o) {
             // The master address gets the same length check as the sign address before its body
             // is built.
             requireAddress(o.master);
             return buildCommandExchange(o.address, link::kSetMaster,
                                         link::setMasterBody(o.master));
         })
        ->add_option("--master", opts->master, "master address")
        ->required();
    kind("clock", "set clock (0xDA)",
         [](const FrameOptions& o) {
             return buildCommandExchange(o.address, link::kSetClock,
                                         link::clockBody(parseLocalTime(o.at)));
         })
        ->add_option("--at", opts->at, "local time YYYY-MM-DDTHH:MM:SS")
        ->required();
    auto* brightness = kind("brightness", "brightness (0xDC / 0xDE)", [](const FrameOptions& o) {
        // --program picks between the two command codes; the level body is built the same way for
        // both.
        const bool special = isSpecialProgram(o.program);
        return buildCommandExchange(o.address,
                                    special ? link::kSpecialBrightness : link::kNormalBrightness,
                                    link::brightnessBody(checkRange(o.level, 0, 3, "--level")));
    });
    brightness->add_option("--program", opts->program, "normal or special");
    brightness->add_option("--level", opts->level, "0 automatic, 1..3 manual")->required();
    kind("outline", "outline (0xE0)",
         [](const FrameOptions& o) {
             return buildCommandExchange(o.address, link::kOutline,
                                         link::outlineBody(checkRange(o.value, 0, 1, "--value")));
         })
        ->add_option("--value", opts->value, "0 or 1")
        ->required();
    kind("temperature", "temperature correction (0xE1)",
         [](const FrameOptions& o) {
             return buildCommandExchange(
                 o.address, link::kTemperatureCorrection,
                 link::temperatureBody(checkRange(o.value, -10, 10, "--value")));
         })
        ->add_option("--value", opts->value, "-10..10")
        ->required()
        ->allow_extra_args(false);
    kind("style", "hardware style (0xA3)",
         [](const FrameOptions& o) {
             return buildCommandExchange(o.address, link::kSetStyle,
                                         link::styleBody(checkRange(o.index, 0, 1, "--index")));
         })
        ->add_option("--index", opts->index, "0 DM13, 1 595")
        ->required();
    kind("rotate", "rotate display (0xAB)",
         [](const FrameOptions& o) {
             return buildCommandExchange(o.address, link::kRotate,
                                         link::rotateBody(checkRange(o.index, 0, 2, "--index")));
         })
        ->add_option("--index", opts->index, "0..2")
        ->required();
    kind("random-switch", "random play switch (0xAC)",
         [](const FrameOptions& o) {
             return buildCommandExchange(
                 o.address, link::kRandomSwitch,
                 link::randomSwitchBody(checkRange(o.value, 0, 1, "--value")));
         })
        ->add_option("--value", opts->value, "0 or 1")
        ->required();
    kind("random-list", "random play list (0xF8)", [](const FrameOptions& o) {
        // An omitted or empty --list builds a body with an empty list; each number must be 0..255
        // and at most 255 of them are accepted.
        const Bytes list = o.list.empty() ? Bytes{} : byteList(o.list, "--list");
        if (list.size() > 255)
            throw UsageError("--list holds at most 255 numbers");
        return buildCommandExchange(o.address, link::kRandomList, link::randomListBody(list));
    })->add_option("--list", opts->list, "comma-separated numbers 0..255");
    kind("delete-all", "delete all (0xA4, to every sign)", [](const FrameOptions&) {
        // The frame goes to the broadcast address, not to --address, although kind's callback
        // still requires a valid --address.
        return buildCommandExchange(link::kBroadcastAddress, link::kDeleteAll, {});
    });
    kind("service-write", "write service settings (0xA8)",
         [](const FrameOptions& o) {
             const Bytes v = byteList(o.values, "--values");
             // Exactly four bytes, each 0..255; three or five numbers are refused here before any
             // body is built.
             if (v.size() != 4)
                 throw UsageError(
                     "--values needs four numbers: summer time, brightness, mode, months");
             return buildCommandExchange(
                 o.address, link::kWriteServiceSettings,
                 link::serviceSettingsBody(link::ServiceSettings::fromBytes(v)));
         })
        ->add_option("--values", opts->values, "a,b,c,d")
        ->required();
    kind("service-read", "read service settings (0xA9)", [](const FrameOptions& o) {
        return buildCommandExchange(o.address, link::kReadServiceSettings, {});
    });
    kind("counter", "read counter (0xA2)", [](const FrameOptions& o) {
        return buildCommandExchange(o.address, link::kReadCounter, {});
    });
    kind("version", "version query (escaped frame 0xE4)", [](const FrameOptions& o) {
        // The version query uses the escaped-frame builder instead of buildCommandExchange and
        // takes no body.
        return link::buildEscapedFrame(o.address, link::kVersionQuery);
    });
    // Uploaded bodies: preamble, frame, and the closing trailer the upload writes after the
    // acknowledgement.
    auto uploaded = [](const FrameOptions& o, std::uint8_t command) {
        Bytes out = buildCommandExchange(o.address, command, link::digitsWithSumBody(o.body));
        // The trailer bytes are appended after the exchange bytes, so the printed hex shows
        // everything the upload writes, in line order.
        out.push_back(link::kTrailerMark);
        out.push_back(link::kTrailerEnd);
        return out;
    };
    auto* schedule =
        kind("schedule", "opening hours (0xDB / 0xDD)", [uploaded](const FrameOptions& o) {
            const bool special = isSpecialProgram(o.program);
            // Schedule digits may have any non-empty length; switch-off and switch-on need exactly
            // four.
            requireDigits(o.body, 0, "--body");
            return uploaded(o, special ? link::kSpecialSchedule : link::kNormalSchedule);
        });
    schedule->add_option("--program", opts->program, "normal or special");
    schedule->add_option("--body", opts->body, "the schedule digits")->required();
    kind("switch-off", "switch-off time (0xA5)",
         [uploaded](const FrameOptions& o) {
             requireDigits(o.body, 4, "--body");
             return uploaded(o, link::kSwitchOffTime);
         })
        ->add_option("--body", opts->body, "HHMM")
        ->required();
    kind("switch-on", "switch-on time (0xA6)",
         [uploaded](const FrameOptions& o) {
             requireDigits(o.body, 4, "--body");
             return uploaded(o, link::kSwitchOnTime);
         })
        ->add_option("--body", opts->body, "HHMM")
        ->required();
}

// --- exchanges with a sign ------------------------------------------------------------------

// Port errors on stderr as the link reports them; the outcome is printed at the end.
class CliObserver final : public services::LinkJobObserver {
  public:
    // Printed at once while the job runs; the step's outcome is reported later by reportStep or
    // the caller.
    void portError(const Error& error) override {
        std::cerr << "halvane-cli: " << error.message << "\n";
    }
};

// The message text of a key in the language stored in the settings, or empty.
std::string messageText(services::AppContext& ctx, std::string_view key) {
    // The language file is loaded only while the key has no text; when the settings' language has
    // no file the result stays empty and callers print only the key name.
    if (ctx.messageTexts.text(key).empty()) {
        const auto folder = i18n::languageFolder(ctx.programFolder);
        const std::string language = ctx.settings.language();
        if (i18n::languageFilePath(folder, language))
            ctx.messageTexts.apply(i18n::LanguageFile::load(folder, language));
    }
    return ctx.messageTexts.text(key);
}

void printOutcome(CliGlobals& globals, bool ok, const std::string& prefix = {}) {
    // The key name is printed first and always, the text in the settings' language on the next
    // line if there is one; only a failure touches exitCode.
    const link::StatusKey key = ok ? link::StatusKey::SendingOk : link::StatusKey::AnswerError;
    const std::string name(link::statusKeyName(key));
    std::cout << prefix << name << "\n";
    const std::string text = messageText(globals.context(), name);
    if (!text.empty())
        std::cout << text << "\n";
    if (!ok)
        globals.exitCode = 1;
}

// What one sign's step came to: printed as its outcome key when the sign was reached; a port
// that is not known or failed, or a stop, only sets the exit status (the message is out).
// True when the exchange succeeded.
bool reportStep(CliGlobals& globals, const link::SendStepResult& step,
                const std::string& prefix = {}) {
    // A missing port is printed here because its detail is carried only in the step; the stop
    // check comes next, so a stopped step sets kExitStopped rather than 1.
    if (step.outcome == "NoPort") {
        std::cerr << "halvane-cli: " << step.detail << "\n";
        globals.exitCode = 1;
        return false;
    }
    if (step.stopped()) {
        globals.exitCode = kExitStopped;
        return false;
    }
    if (step.outcome == "PortError") {
        globals.exitCode = 1;
        return false;
    }
    // Only a sign that was reached gets an outcome key, for success and failure alike.
    printOutcome(globals, step.ok(), prefix);
    return step.ok();
}

// Runs one exchange with the sign on the link worker and prints its outcome key.
void runOnSign(CliGlobals& globals, const std::string& address, const std::string& step,
               std::function<bool(link::CommandSenders&)> exchange, bool detect = true) {
    CliObserver observer;
    // detect defaults to true; the port-dialog buttons pass press.detectPort instead.
    const services::JobOutcome outcome = runLinkJob(
        globals,
        services::commandJob(linkSetup(globals), address, step, std::move(exchange), detect),
        observer);
    for (const Error& notice : outcome.notices)
        std::cerr << "halvane-cli: " << notice.message << "\n";
    // A refused job throws CommandFailed only after its notices are printed, so the notices still
    // reach stderr.
    if (outcome.refused)
        throw CommandFailed(outcome.refused->message);
    // No step means the sign was never tried: a stop gives kExitStopped, anything else 1, and no
    // outcome key is printed.
    if (outcome.steps.empty()) {
        globals.exitCode = outcome.stopped ? kExitStopped : 1;
        return;
    }
    // A command job for one address is reported by its first step only.
    reportStep(globals, outcome.steps.front());
}

// A button of the port dialog: the dialog's fields as the settings hold them, with the sign
// and the one control the command changes; stores what the button stores and says what to
// send. The settings are written even when the sign cannot be reached, as the dialog writes
// them before sending.
link::PortDialogPress
pressPortDialogButton(CliGlobals& globals, link::PortDialogButton button, const std::string& sign,
                      const std::function<void(link::PortDialogFields&)>& change) {
    requireAddress(sign);
    services::AppContext& ctx = globals.context();
    // The stored fields come first, then the sign, then change, so change overrides only its one
    // control.
    link::PortDialogFields fields = link::storedPortDialogFields(ctx.settings);
    fields.sign = sign;
    change(fields);
    const link::PortDialogPress press = link::PortDialogModel(ctx.settings).press(button, fields);
    // A settings problem is only a warning; the button still says what to send.
    if (press.settingsProblem)
        std::cerr << "halvane-cli: " << press.settingsProblem->message << "\n";
    if (!press.send)
        throw CommandFailed("no sign to send to: give --sign");
    return press;
}

// A port dialog button: stores, then sends.
void runPortDialogButton(CliGlobals& globals, link::PortDialogButton button,
                         const std::string& sign,
                         const std::function<void(link::PortDialogFields&)>& change) {
    const link::PortDialogPress press = pressPortDialogButton(globals, button, sign, change);
    // pressPortDialogButton throws when send is empty, so it holds a command here.
    const link::PortDialogCommand command = *press.send;
    runOnSign(
        globals, sign, "port-dialog",
        [command](link::CommandSenders& s) { return link::sendPortDialogCommand(s, command); },
        press.detectPort);
}

// The summer-time button: as the other buttons, and a failure on the sign's side also says
// why (no answer, or an answer that did not hold up), since the exchange checks what it reads.
void runSummerTime(CliGlobals& globals, const std::string& sign, bool on) {
    const link::PortDialogPress press =
        pressPortDialogButton(globals, link::PortDialogButton::SummerTime, sign,
                              [on](link::PortDialogFields& f) { f.dst = on; });
    const link::PortDialogCommand command = *press.send;
    // The exchange lambda is moved into the job and runs on the link worker; a shared slot lets
    // its error come back to this function after runOnSign returns.
    auto why = std::make_shared<std::optional<Error>>();
    runOnSign(
        globals, sign, "port-dialog",
        [command, why](link::CommandSenders& s) {
            const Result<void> done = s.setSummerTime(command.sign, command.value != 0);
            if (!done)
                *why = done.error();
            return done.ok();
        },
        press.detectPort);
    // By this point runOnSign has printed the outcome key; only an error of kind Answer adds its
    // message below it.
    if (*why && (*why)->kind == ErrorKind::Answer)
        std::cerr << "halvane-cli: " << (*why)->message << "\n";
}

void addSignCommands(CLI::App& app, CliGlobals& globals) {
    // Every subcommand below binds --sign and its value to these same two variables; main requires
    // exactly one top-level subcommand, so one run fills them once.
    auto sign = std::make_shared<std::string>();
    auto value = std::make_shared<int>(0);

    auto* ports = app.add_subcommand("ports", "list the serial ports (path driver vendor:product "
                                              "candidate)");
    ports->callback([] {
        // An empty driver or vendor:product prints as "-", so every line keeps four
        // space-separated fields.
        for (const platform::SystemPort& p : platform::listSystemPorts())
            std::cout << p.path << " " << (p.driver.empty() ? "-" : p.driver) << " "
                      << (p.vendorProduct.empty() ? "-" : p.vendorProduct) << " "
                      << (p.candidate ? "yes" : "no") << "\n";
    });

    auto* detect = app.add_subcommand("detect", "find the port of a sign and store it");
    detect->add_option("--sign", *sign, "the sign's address")->required();
    detect->callback([&globals, sign] {
        requireAddress(*sign);
        CliObserver observer;
        const services::JobOutcome outcome =
            runLinkJob(globals, services::detectionJob(linkSetup(globals), *sign), observer);
        for (const Error& notice : outcome.notices)
            std::cerr << "halvane-cli: " << notice.message << "\n";
        // A stop wins over any result; otherwise a detection problem's message, or "no sign
        // answered" when no port came back, goes to stdout with exit 1, and a found port is
        // printed as its path.
        if (outcome.stopped) {
            globals.exitCode = kExitStopped;
            return;
        }
        if (outcome.detectionProblem || !outcome.detectedPort) {
            std::cout << (outcome.detectionProblem ? outcome.detectionProblem->message
                                                   : std::string("no sign answered"))
                      << "\n";
            globals.exitCode = 1;
            return;
        }
        std::cout << *outcome.detectedPort << "\n";
    });

    auto* version = app.add_subcommand("version", "ask a sign for its version");
    version->add_option("--sign", *sign, "the sign's address")->required();
    version->callback([&globals, sign] {
        requireAddress(*sign);
        CliObserver observer;
        const services::JobOutcome outcome =
            runLinkJob(globals, services::versionJob(linkSetup(globals), *sign), observer);
        for (const Error& notice : outcome.notices)
            std::cerr << "halvane-cli: " << notice.message << "\n";
        // The version job may end before producing a step, so the step is used only through this
        // pointer.
        const link::SendStepResult* step = outcome.steps.empty() ? nullptr : &outcome.steps[0];
        if (outcome.stopped || (step && step->stopped())) {
            globals.exitCode = kExitStopped;
            return;
        }
        if (step && step->outcome == "NoPort") {
            std::cerr << "halvane-cli: " << step->detail << "\n";
            globals.exitCode = 1;
            return;
        }
        // Both an absent version and a failed one end with exit 1; the error text is printed only
        // when outcome.portError is not set.
        if (!outcome.version || !*outcome.version) {
            if (!outcome.portError)
                std::cerr << "halvane-cli: "
                          << (outcome.version ? outcome.version->error().message : std::string())
                          << "\n";
            globals.exitCode = 1;
            return;
        }
        const link::SignVersion& v = outcome.version->value();
        std::ostringstream value;
        // The first line is the number as the stream formats it, the second the release name
        // computed from that number and the sign address.
        value << v.value;
        std::cout << value.str() << "\n"
                  << link::releaseNameOf(static_cast<long long>(v.value), *sign) << "\n";
    });

    auto simple = [&](const char* name, const char* help, bool withValue, const char* valueName,
                      auto exchange) {
        auto* sub = app.add_subcommand(name, help);
        sub->add_option("--sign", *sign, "the sign's address")->required();
        if (withValue)
            sub->add_option(valueName, *value, "value")->required();
        // The address and value are copied out of the shared variables before the job starts, so
        // the exchange lambda holds its own copies on the link worker.
        sub->callback([&globals, sign, value, exchange, name] {
            requireAddress(*sign);
            const std::string address = *sign;
            const int v = *value;
            runOnSign(globals, address, name, [exchange, address, v](link::CommandSenders& s) {
                return exchange(s, address, v);
            });
        });
        return sub;
    };
    // The int argument is ignored, as withValue is false and no value option is added.
    simple("set-clock", "set the sign's clock to this computer's local time", false, "",
           [](link::CommandSenders& s, const std::string& a, int) { return s.setClock(a); });
    // The port dialog's buttons: each stores the dialog's keys, then sends.
    auto dialogButton = [&](const char* name, const char* help, const char* valueName,
                            link::PortDialogButton button, auto change) {
        // The value reaches the sign only through change, which writes it into the dialog fields;
        // the press then decides what is sent.
        auto* sub = app.add_subcommand(name, help);
        sub->add_option("--sign", *sign, "the sign's address")->required();
        sub->add_option(valueName, *value, "value")->required();
        sub->callback([&globals, sign, value, button, change] {
            runPortDialogButton(globals, button, *sign,
                                [&](link::PortDialogFields& f) { change(f, *value); });
        });
        return sub;
    };
    dialogButton("outline", "outline 0 or 1; stores Outline, regulateTem, HardSN, DST, commport",
                 "--value", link::PortDialogButton::Outline, [](link::PortDialogFields& f, int v) {
                     // The range check runs inside change, after the stored fields are read but
                     // before press, so a bad value throws before anything is stored.
                     f.outline = checkRange(v, 0, 1, "--value");
                 });
    dialogButton(
        "temperature",
        "temperature correction -10..10; stores regulateTem, Outline, HardStyle, "
        "HardSN, commport",
        "--value", link::PortDialogButton::Temperature,
        [](link::PortDialogFields& f, int v) { f.correction = checkRange(v, -10, 10, "--value"); });
    dialogButton("style", "hardware style 0 (DM13) or 1 (595); stores HardStyle, HardSN", "--index",
                 link::PortDialogButton::Style, [](link::PortDialogFields& f, int v) {
                     f.style = checkRange(v, 0, 1, "--index");
                 });
    dialogButton("rotate", "rotation 0..2, without port detection; stores CustomAngle", "--index",
                 link::PortDialogButton::Rotation, [](link::PortDialogFields& f, int v) {
                     f.rotation = checkRange(v, 0, 2, "--index");
                 });

    auto on = std::make_shared<bool>(false);
    auto off = std::make_shared<bool>(false);
    auto* summer = app.add_subcommand("summer-time", "switch summer time on or off; stores DST, "
                                                     "HardSN");
    summer->add_option("--sign", *sign, "the sign's address")->required();
    auto* onFlag = summer->add_flag("--on", *on, "summer time on");
    auto* offFlag = summer->add_flag("--off", *off, "summer time off");
    // excludes makes --on together with --off a parse error; the callback refuses the case where
    // neither is given.
    onFlag->excludes(offFlag);
    summer->callback([&globals, sign, on, off] {
        if (!*on && !*off)
            throw UsageError("summer-time needs --on or --off");
        runSummerTime(globals, *sign, *on);
    });

    auto* deleteAll = app.add_subcommand("delete-all", "delete the programs of every sign");
    // The broadcast address is used, so delete-all takes no --sign and detects a port like any
    // runOnSign command.
    deleteAll->callback([&globals] {
        runOnSign(globals, std::string(link::kBroadcastAddress), "delete-all",
                  [](link::CommandSenders& s) { return s.deleteAll(); });
    });

    auto master = std::make_shared<std::string>();
    auto* masterCmd = app.add_subcommand("master", "set or clear the master of every known sign");
    // Exactly one of set or unset must follow master.
    masterCmd->require_subcommand(1);
    // "Set" / "UnSet" of the master/slave dialog: store the choice in [mainled] first, then
    // give every known sign its master address.
    auto runMaster = [&globals](const std::optional<std::string>& masterAddress) {
        services::AppContext& ctx = globals.context();
        const app::DeviceProfiles profiles(ctx.programFolder);
        // Known signs are the device profiles; with none, the command fails before the master
        // choice is stored.
        const std::vector<std::string> signs = profiles.list();
        const auto& folder = profiles.folder();
        if (signs.empty())
            throw CommandFailed("no device profile in " + folder.string() +
                                ": add the signs first");
        std::optional<Error> settingsProblem;
        const std::vector<app::MasterAssignment> assignments =
            masterAddress ? setMaster(ctx.settings, signs, *masterAddress, &settingsProblem)
                          : unsetMaster(ctx.settings, signs, &settingsProblem);
        bool all = true;
        if (settingsProblem) {
            std::cerr << "halvane-cli: the master choice was not stored: "
                      << settingsProblem->message << "\n";
            // A store failure does not stop the sending but makes the run end with exit 1.
            all = false;
        }
        std::vector<services::SignCommand> commands;
        for (const app::MasterAssignment& assignment : assignments)
            commands.push_back({assignment.sign, [assignment](link::CommandSenders& s) {
                                    return s.setMaster(assignment.sign, assignment.masterAddress);
                                }});
        CliObserver observer;
        const services::JobOutcome outcome = runLinkJob(
            globals, services::commandsJob(linkSetup(globals), "master", std::move(commands)),
            observer);
        for (const Error& notice : outcome.notices)
            std::cerr << "halvane-cli: " << notice.message << "\n";
        for (const link::SendStepResult& step : outcome.steps)
            all = reportStep(globals, step, step.sign + " ") && all;
        // A stop replaces the status after the reached signs were reported.
        if (outcome.stopped) {
            globals.exitCode = kExitStopped;
            return;
        }
        if (!all)
            globals.exitCode = 1;
    };
    auto* set = masterCmd->add_subcommand("set", "make M the master of the signs of its family");
    set->add_option("--master", *master, "the master's address")->required();
    set->callback([master, runMaster] {
        // The address is checked before runMaster, so a bad --master stores nothing.
        requireAddress(*master);
        runMaster(*master);
    });
    auto* unset = masterCmd->add_subcommand("unset", "clear the master of every sign");
    // unset passes no address, which selects unsetMaster.
    unset->callback([runMaster] { runMaster(std::nullopt); });
}

} // namespace

void addLinkCommands(CLI::App& app, CliGlobals& globals) {
    // The frame commands take no globals: they only build and print bytes and never open the
    // program folder or a port.
    addFrameCommand(app);
    addSignCommands(app, globals);
}

} // namespace halvane::cli
