// The asking part of a send, on the caller's thread: the dialogs and questions of the full
// job, the random-play answer shared with the animation selection dialog, and requests that
// cannot be planned.

#include "ServicesRig.h"

#include "core/services/HistoryService.h"
#include "core/services/SendPlan.h"

#include <gtest/gtest.h>

namespace halvane::services {
namespace {

using test::ServicesRig;

constexpr const char* kFirst = "LD010-0001";

struct ScriptedQuestions : SendQuestions {
    bool brightnessOk = true, scheduleOk = true, save = false, send = true, random = true;
    int randomQuestions = 0;
    bool brightness() override { return brightnessOk; }
    bool schedule(bool) override { return scheduleOk; }
    bool saveFirst() override { return save; }
    bool confirmSend() override { return send; }
    bool askYesNo(std::string_view, std::string_view, bool) override {
        ++randomQuestions;
        return random;
    }
};

SendRequest fullSend(SendQuestions& questions) {
    SendRequest request;
    request.signs = std::vector<std::string>{kFirst};
    request.questions = &questions;
    return request;
}

TEST(SendPlan, ACancelledDialogOrQuestionPlansNothing) {
    struct Case {
        bool brightness, schedule, send;
    };
    for (const Case c :
         {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
        ServicesRig rig({kFirst});
        rig.composeProgram();
        ScriptedQuestions questions;
        questions.brightnessOk = c.brightness;
        questions.scheduleOk = c.schedule;
        questions.send = c.send;
        const SendPlan plan = prepareSend(*rig.context, fullSend(questions));
        EXPECT_TRUE(plan.cancelled);
        EXPECT_FALSE(plan.problem);
        {
            test::EventLog log;
            LinkWorker worker;
            ASSERT_TRUE(worker.start(sendJob(plan, rig.setup()), log));
            const JobOutcome outcome = worker.wait();
            EXPECT_TRUE(outcome.refused);
        }
        EXPECT_TRUE(rig.line.written().empty());
        EXPECT_TRUE(listEntries(*rig.context).value().empty()) << "nothing recorded";
    }
}

// The animation selection dialog and the send ask the same question and keep one answer: a
// plan takes what the dialog was told without asking again, leaves its own answer for the
// dialog, and asks again once the dialog has forgotten the answer.
TEST(SendPlan, TheRandomAnswerIsTheOneTheAnimationDialogKeeps) {
    ServicesRig rig({kFirst});
    rig.composeProgram();
    ScriptedQuestions questions;
    rig.context->RandomAnswer = 2; // refused in the dialog
    EXPECT_FALSE(prepareSend(*rig.context, fullSend(questions)).input.randomPlay);
    EXPECT_EQ(questions.randomQuestions, 0);

    rig.context->RandomAnswer = 0; // the dialog forgot it
    EXPECT_TRUE(prepareSend(*rig.context, fullSend(questions)).input.randomPlay);
    EXPECT_EQ(questions.randomQuestions, 1);
    EXPECT_EQ(rig.context->RandomAnswer, 1) << "the dialog sees the send's answer";

    // Kept for the rest of the run.
    EXPECT_TRUE(prepareSend(*rig.context, fullSend(questions)).input.randomPlay);
    EXPECT_EQ(questions.randomQuestions, 1);
}

// A plan is made without its frames; they are packed later (on the link worker) from the
// bitmaps as they were when the plan was made: a text row edited meanwhile (its bitmap
// replaced whole, as the renderer writes it) or a bitmap removed changes nothing of what is
// packed, and the program folder keeps no private copy afterwards.
TEST(SendPlan, FramesArePackedLaterFromTheBitmapsAsThePlanFoundThem) {
    ServicesRig rig({kFirst});
    rig.composeProgram();
    ScriptedQuestions questions;
    SendPlan reference = prepareSend(*rig.context, fullSend(questions));
    ASSERT_FALSE(reference.problem);
    EXPECT_TRUE(reference.input.uploads.empty()) << "packed later";
    packPlan(reference, rig.folder.path());
    const auto& frames = reference.input.uploads.at(kFirst).frames;
    ASSERT_FALSE(frames.empty());

    SendPlan plan = prepareSend(*rig.context, fullSend(questions));
    render::Bitmap other(96, 16);
    other.setPixel(1, 1, render::kPureRed);
    const auto bitmap = rig.folder / "row1_LD0.bmp";
    ASSERT_TRUE(render::writeBmpFile(bitmap, other, render::BmpDepth::FourBit16Colour));
    packPlan(plan, rig.folder.path());
    ASSERT_EQ(plan.input.uploads.at(kFirst).frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(plan.input.uploads.at(kFirst).frames[i].bytes, frames[i].bytes) << i;

    SendPlan removed = prepareSend(*rig.context, fullSend(questions));
    std::filesystem::remove(bitmap);
    packPlan(removed, rig.folder.path());
    EXPECT_TRUE(removed.input.uploads.at(kFirst).problems.empty());
    EXPECT_FALSE(removed.input.uploads.at(kFirst).frames.empty());

    // A bitmap missing when the plan is made is reported under the program's own name.
    SendPlan missing = prepareSend(*rig.context, fullSend(questions));
    packPlan(missing, rig.folder.path());
    ASSERT_EQ(missing.input.uploads.at(kFirst).problems.size(), 1u);
    EXPECT_NE(missing.input.uploads.at(kFirst).problems[0].second.find(bitmap.string()),
              std::string::npos)
        << missing.input.uploads.at(kFirst).problems[0].second;

    for (const SendPlan* made : {&reference, &plan, &removed, &missing})
        EXPECT_FALSE(made->bitmaps);
    std::size_t leftOver = 0;
    for (const auto& entry : std::filesystem::directory_iterator(rig.folder / "temp"))
        leftOver += entry.path().filename().string().rfind(".send-", 0) == 0;
    EXPECT_EQ(leftOver, 0u) << "the private copies are removed once packed";
}

// What the user is told while the send goes on: each notice with its key and values, so that
// a window says it in the user's language, and its English sentence as the command line prints.
TEST(SendPlan, NoticesCarryTheirKeyAndValues) {
    struct Case {
        const char* name;
        std::vector<std::string> signs;
        bool synchronise;
        const char* key;
        std::vector<std::string> args;
        const char* english;
    };
    const Case cases[] = {
        {"no synchronisation",
         {kFirst, "HD310-0001"},
         true,
         "LinkSyncNotPossible",
         {},
         "--sync: these signs cannot be synchronised (it takes two or more signs with the same "
         "first three characters), so none is made master"},
        {"another family",
         {kFirst, "GB010-0001"},
         false,
         "LinkOtherFamilyLeftOut",
         {"GB010-0001"},
         "signs of another family than the first were left out: GB010-0001 (send to them in a "
         "job of their own)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServicesRig rig(c.signs);
        SendRequest request;
        request.kind = app::SendJobKind::Clock;
        request.signs = c.signs;
        request.synchronise = c.synchronise;
        const SendPlan plan = prepareSend(*rig.context, request);
        ASSERT_FALSE(plan.problem);
        ASSERT_EQ(plan.notices.size(), 1u);
        EXPECT_EQ(plan.notices[0].key, c.key);
        EXPECT_EQ(plan.notices[0].args, c.args);
        EXPECT_EQ(plan.notices[0].message, c.english);
    }

    // The program saved before the send names the file it was saved as.
    ServicesRig rig({kFirst});
    rig.composeProgram();
    ScriptedQuestions questions;
    questions.save = true;
    const SendPlan plan = prepareSend(*rig.context, fullSend(questions));
    ASSERT_FALSE(plan.problem);
    ASSERT_EQ(plan.notices.size(), 1u);
    EXPECT_EQ(plan.notices[0].key, "LinkProgramSaved");
    ASSERT_EQ(plan.notices[0].args.size(), 1u);
    EXPECT_EQ(plan.notices[0].message, "saved " + plan.notices[0].args[0]);
    EXPECT_TRUE(std::filesystem::exists(plan.notices[0].args[0]));
}

// A model without text bitmaps of its own (the FP1 of serial AF123-4567) is sent its family's
// FP0 bitmaps, and the job says so once for the model, naming its signs.
TEST(SendPlan, ModelsWithoutTheirOwnBitmapsBorrowTheirFamilysOnce) {
    const std::vector<std::string> signs = {"AF123-4567", "AF124-0001"};
    ServicesRig rig(signs);
    rig.composeProgram();
    render::Bitmap picture(96, 16);
    picture.setPixel(0, 0, render::kPureRed);
    ASSERT_TRUE(render::writeBmpFile(rig.folder / "row1_FP0.bmp", picture,
                                     render::BmpDepth::FourBit16Colour));
    ScriptedQuestions questions;
    SendRequest request = fullSend(questions);
    request.signs = signs;
    SendPlan plan = prepareSend(*rig.context, request);
    ASSERT_FALSE(plan.problem) << plan.problem->message;
    packPlan(plan, rig.folder.path());
    ASSERT_EQ(plan.notices.size(), 1u);
    EXPECT_EQ(plan.notices[0].key, "SendBorrowedBitmaps");
    EXPECT_EQ(plan.notices[0].args,
              (std::vector<std::string>{"AF123-4567, AF124-0001", "FP1", "FP0"}));
    EXPECT_EQ(plan.notices[0].message, "AF123-4567, AF124-0001: model FP1 has no text bitmaps of "
                                       "its own, so its text rows are sent with the FP0 bitmaps");
    for (const std::string& sign : signs) {
        const link::UploadPlan& upload = plan.input.uploads.at(sign);
        EXPECT_TRUE(upload.problems.empty()) << sign << ": " << upload.problems[0].second;
        EXPECT_EQ(upload.frames.size(), 3u) << sign << ": two bitmap frames and the date";
    }
}

// Only automatic (1, any level) and manual at a level (2, 1..3) select a brightness; any other
// stored pair sends none and the plan keeps why, though the windows' formula would land some of
// them on a level ((3, 1) on "normal", (2, 0) on "automatic").
TEST(SendPlan, OnlyTheDesignedBrightnessPairsSelectALevel) {
    struct Case {
        const char* automatic;
        const char* level;
        std::string sent; // the brightness body, empty when none
    } cases[] = {
        {"1", "0",
         "\xDC"
         "0"},
        {"1", "9",
         "\xDC"
         "0"},
        {"2", "3",
         "\xDC"
         "3"},
        {"3", "1", ""},
        {"2", "0", ""},
        {"2", "4", ""},
        {"0", "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.automatic) + "," + c.level);
        ServicesRig rig({kFirst});
        ASSERT_TRUE(rig.context->settings.set("bright", "brightauto", c.automatic).ok());
        ASSERT_TRUE(rig.context->settings.set("bright", "bright", c.level).ok());
        SendRequest request;
        request.kind = app::SendJobKind::Brightness;
        request.signs = std::vector<std::string>{kFirst};
        const SendPlan plan = prepareSend(*rig.context, request);
        ASSERT_FALSE(plan.problem);
        const auto& sent = plan.input.database.Brightness;
        EXPECT_EQ(std::string(sent.begin(), sent.end()), c.sent);
        EXPECT_EQ(plan.input.brightnessProblem.has_value(), c.sent.empty());
        if (plan.input.brightnessProblem) {
            EXPECT_EQ(plan.input.brightnessProblem->key, "LinkBrightnessNoLevelNormal");
        }
    }
}

TEST(SendPlan, RequestsThatCannotBePlannedSayWhy) {
    ServicesRig rig({kFirst});
    struct Case {
        const char* name;
        std::vector<std::string> signs;
        bool badRequest;
        const char* says;
        // The key of the sentence, so that a window can say it in the user's language; a
        // refusal of the address keeps the key the address check gave.
        std::string key;
        std::vector<std::string> args;
    };
    const Error badAddress = app::checkSignAddress("LD010").error();
    const Case cases[] = {
        {"unknown sign",
         {"LD010-0009"},
         true,
         "halvane-cli profiles add LD010-0009",
         "LinkNoProfile",
         {"LD010-0009", app::DeviceProfiles(rig.folder.path()).folder().string()}},
        {"not an address", {"LD010"}, true, "LD010", badAddress.key, badAddress.args},
        {"no sign", {}, true, "no sign to send to", "LinkNoSignGiven", {}},
    };
    for (const Case& c : cases) {
        SendRequest request;
        request.kind = app::SendJobKind::Clock;
        request.signs = c.signs;
        const SendPlan plan = prepareSend(*rig.context, request);
        ASSERT_TRUE(plan.problem) << c.name;
        EXPECT_EQ(plan.problem->kind == ErrorKind::RefusedInput, c.badRequest) << c.name;
        EXPECT_NE(plan.problem->message.find(c.says), std::string::npos)
            << c.name << ": " << plan.problem->message;
        EXPECT_EQ(plan.problem->key, c.key) << c.name;
        EXPECT_EQ(plan.problem->args, c.args) << c.name;
    }
}

} // namespace
} // namespace halvane::services
