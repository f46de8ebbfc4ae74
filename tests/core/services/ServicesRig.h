#pragma once
// A program folder with known signs, an AppContext over it, and scripted signs behind one fake
// line that the services' link setup points at; the clock is virtual, and a test can act at a
// chosen moment of a job through onSleep.

#include "core/app/DeviceProfiles.h"
#include "core/render/BmpCodec.h"
#include "core/services/AppContext.h"
#include "core/services/LinkWorker.h"
#include "support/FakeSerialPort.h"
#include "support/ScriptedSign.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace halvane::test {

// A virtual clock that calls onSleep (on the sleeping thread) after every sleep.
class TriggerClock final : public app::Clock {
  public:
    app::LocalTime localNow() const override { return inner.localNow(); }
    std::int64_t steadyMs() const override { return inner.steadyMs(); }
    void sleepMs(std::int64_t ms) override {
        inner.sleepMs(ms);
        if (onSleep)
            onSleep(inner.steadyMs());
    }
    app::VirtualClock inner;
    std::function<void(std::int64_t nowMs)> onSleep;
};

// Everything a job reports, in order, as lines ("sign 0/2 LD010-0001", "start clock" ...).
class EventLog final : public services::LinkJobObserver {
  public:
    void jobStarted(const std::string& job) override { add("job " + job); }
    void signStarted(int index, int count, const std::string& sign) override {
        add("sign " + std::to_string(index) + "/" + std::to_string(count) + " " + sign);
    }
    void stepStarted(const std::string& sign, const std::string& step) override {
        add("start " + sign + " " + step);
    }
    void stepFinished(const link::SendStepResult& r) override {
        add("end " + r.sign + " " + r.step + " " + r.outcome);
    }
    void jobProgress(int percent) override {
        std::lock_guard lock(mutex_);
        jobPercents.push_back(percent);
        progressAt.push_back(events.size());
    }
    void progress(int percent) override {
        if (onStepProgress)
            onStepProgress(percent);
    }
    void jobFinished(const services::JobOutcome& outcome) override {
        add("finished" + std::string(outcome.stopped ? " stopped" : ""));
        if (onFinished)
            onFinished();
    }

    std::vector<std::string> events;
    std::vector<int> jobPercents;
    std::vector<std::size_t> progressAt; // events.size() when each progress value came
    std::function<void(int)> onStepProgress;
    std::function<void()> onFinished;

  private:
    void add(std::string line) {
        std::lock_guard lock(mutex_);
        events.push_back(std::move(line));
    }
    std::mutex mutex_;
};

struct ServicesRig {
    explicit ServicesRig(std::vector<std::string> addresses) {
        folder.write("tiaoping.ini", "[system]\r\nAniTotal=15\r\nSpeAniTotal=2\r\n"
                                     "[Language]\r\nLanguage=ENGLISH\r\n"
                                     "[AnimationList]\r\nLDList=3,7,9,11,12,13,14,15,16,17,18,"
                                     "19,20,21,22,23,24\r\nSpecilList=\r\nRandomList=1,2\r\n");
        folder.write("language/ENGLISH.ini", "[Messages]\r\nSendingOk=Sent\r\n");
        app::DeviceProfiles profiles(folder.path());
        for (const auto& a : addresses) {
            EXPECT_TRUE(profiles.add(a));
            signs.push_back(std::make_unique<ScriptedSign>(line, a));
            listeners.push_back(line.onByteWritten);
        }
        line.onByteWritten = [this](std::uint8_t b) {
            for (auto& listen : listeners)
                listen(b);
        };
        this->addresses = addresses;
        context = std::make_unique<services::AppContext>(folder.path(), clock);
    }

    services::LinkSetup setup() {
        services::LinkSetup s = services::linkSetupFrom(*context, std::string("/dev/fake0"));
        s.portFactory = ports.factory();
        s.listPorts = [] { return std::vector<platform::SystemPort>{}; };
        return s;
    }

    // A normal program of a text row (its LD0 bitmap written now) and a date row.
    void composeProgram() {
        render::Bitmap picture(96, 16);
        for (int x = 0; x < 96; x += 3)
            picture.setPixel(x, x % 16, render::kPureRed);
        EXPECT_TRUE(render::writeBmpFile(folder / "row1_LD0.bmp", picture,
                                         render::BmpDepth::FourBit16Colour));
        program::DisplayProgram& program = context->normalProgram;
        program::DisplayItem text;
        text.nameint = program::kind_code::kText;
        text.inmodeint = 3;
        text.outmodeint = 5;
        text.inspeed = 2;
        text.stoptime = 1;
        text.dirstr = (folder / "row1.bmp").string();
        program::DisplayItem date;
        date.nameint = program::kind_code::kDate;
        date.inmodeint = 1;
        program.rows[0] = text;
        program.rows[1] = date;
        for (const char* caption : {"text", "date"}) {
            program.appendPending({caption, true});
            program.commitPending();
        }
    }

    TempDir folder;
    TriggerClock clock;
    FakePorts ports{clock};
    FakeLine& line = ports.add("/dev/fake0");
    std::vector<std::string> addresses;
    std::vector<std::unique_ptr<ScriptedSign>> signs;
    std::vector<std::function<void(std::uint8_t)>> listeners;
    std::unique_ptr<services::AppContext> context;
};

} // namespace halvane::test
