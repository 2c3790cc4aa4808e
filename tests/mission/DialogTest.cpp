// Dialogs: files read into messages and answers, the answers' effects (hidden answers, script functions,
// attached actions, the next message), the text expansions, and the manager that runs one dialog at a time,
// queues the others and ends them on its update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MovieFixture.h"
#include "mission/ManagerDialog.h"
#include "support/TestFileSystem.h"

namespace {

std::string Answer(const std::string& name, const std::string& next, const std::string& shown,
                   const std::string& function = "", const std::string& hides = "") {
    return "<DialogAnswer name='" + name + "'><go_message_name>" + next + "</go_message_name><answer>" +
           name + " text</answer><lua_function>" + function + "</lua_function><multi_pass>" + shown +
           "</multi_pass><sound_name/>" + hides + "</DialogAnswer>";
}

std::string Message(const std::string& name, const std::string& answers) {
    return "<DialogMessage name='" + name + "'><pilot_name>Vega</pilot_name><message>" + name +
           " #N#</message><sound_name></sound_name>" + answers + "</DialogMessage>";
}

class RecordingPresenter final : public DialogPresenter {
public:
    int32_t OpenDialogWindow(Dialog* dialog, DialogMessage* message) override {
        opened.push_back(dialog->GetName().Text() + std::string(":") + (message ? message->name.Text() : ""));
        return 1;
    }
    void CloseDialogWindow() override { ++closed; }
    std::vector<std::string> opened;
    int closed = 0;
};

class CountingAction final : public DialogAnswerAction {
public:
    int OnAnswer(DialogAnswer*) override { return ++count; }
    int count = 0;
};

class DialogTest : public MovieFixture {
protected:
    void SetUp() override {
        MovieFixture::SetUp();
        files.Write("talk.xml", "<Dialog><start_message_name>first</start_message_name>" +
                                    Message("first", Answer("go", "second", "TRUE", "OnGo",
                                                            "<answer_to_hide>go</answer_to_hide>"
                                                            "<answer_to_hide></answer_to_hide>") +
                                                         Answer("shy", "", "yes") + Answer("go", "", "1") +
                                                         Answer("end", "", "true")) +
                                    Message("second", Answer("go", "first", "1") + Answer("shy", "", "") +
                                                          Answer("stop", "", "t")) +
                                    Message("first", Answer("other", "", "1")) + "</Dialog>");
        files.Write("other.xml", "<Dialog><start_message_name>a</start_message_name>" +
                                     Message("a", Answer("x", "", "1") + Answer("astray", "nowhere", "1")) +
                                     "</Dialog>");
        files.Write("broken.xml",
                    "<Dialog><start_message_name>a</start_message_name><DialogMessage name='a'><pilot_name/>"
                    "<message>m</message></DialogMessage></Dialog>");
        // Files that are no dialog, and one whose start message is none of its messages.
        const std::string other = files.Read("other.xml");
        files.Write("cut.xml", other.substr(0, other.find("<go_message_name>") + 5));
        files.Write("nameless.xml",
                    "<Dialog><start_message_name>a</start_message_name><DialogMessage>"
                    "<pilot_name/><message/><sound_name/></DialogMessage></Dialog>");
        files.Write("nostart.xml", "<Dialog>" + Message("a", "") + "</Dialog>");
        files.Write("lost.xml", "<Dialog><start_message_name>nowhere</start_message_name>" +
                                    Message("a", Answer("x", "", "1")) + "</Dialog>");
        ASSERT_EQ(1, files.Mount());
        DialogPresenter::Install(&presenter);
        root.Set(&Root::g_ManagerDialog, &dialogs);
    }
    void TearDown() override {
        DialogPresenter::Install(nullptr);
        MovieFixture::TearDown();
    }

    testsupport::TestFileSystem files;
    RecordingPresenter presenter;
    ManagerDialog dialogs;
};

TEST_F(DialogTest, AFileGivesMessagesAndAnswersWithTheFirstOfEachNameKept) {
    ASSERT_EQ(1, Dialog::LoadFromFile("talk.xml", &dialogs));
    Dialog* dialog = dialogs.FindDialog("talk.xml");
    ASSERT_NE(nullptr, dialog);
    EXPECT_STREQ("first", dialog->GetStartMessageName().Text());
    DialogMessage* first = dialog->FindMessage("first");
    ASSERT_EQ(3, first->GetAnswerCount());
    EXPECT_STREQ("go text", first->GetAnswer(0)->answer.Get().Text());
    EXPECT_STREQ("second", first->GetAnswer(0)->go_message_name.Get().Text());
    EXPECT_EQ(1, first->GetAnswer(0)->GetAnswerToHideCount());
    EXPECT_STREQ("", first->GetAnswer(0)->GetAnswerToHide(5).Text());
    EXPECT_STREQ("Vega", first->pilot_name.Get().Text());
    // The shown flag: "TRUE", "true", "1" and "t" set it; "yes" and an empty element do not.
    const std::vector<std::pair<DialogAnswer*, int32_t>> shown = {
        {first->FindAnswer("go"), 1},
        {first->FindAnswer("shy"), 0},
        {first->FindAnswer("end"), 1},
        {dialog->FindMessage("second")->FindAnswer("shy"), 0},
        {dialog->FindMessage("second")->FindAnswer("stop"), 1}};
    for (const auto& [answer, flag] : shown) EXPECT_EQ(flag, answer->multi_pass.Get()) << answer->name.Text();

    // The same file again while the first copy runs is refused; once that one finished it is replaced.
    EXPECT_EQ(0, Dialog::LoadFromFile("talk.xml", &dialogs));
    EXPECT_EQ(dialog, dialogs.FindDialog("talk.xml"));
    dialog->SetFinished();
    EXPECT_EQ(1, Dialog::LoadFromFile("talk.xml", &dialogs));
    EXPECT_EQ(1, dialogs.GetDialogCount());
    EXPECT_NE(nullptr, dialogs.FindDialog("talk.xml"));

    // A missing member element, a missing file and no path fail.
    EXPECT_EQ(0, Dialog::LoadFromFile("broken.xml", &dialogs));
    EXPECT_EQ(0, Dialog::LoadFromFile("missing.xml", &dialogs));
    EXPECT_EQ(0, Dialog::LoadFromFile("", &dialogs));
    EXPECT_EQ(1, dialogs.GetDialogCount());
}

// A file that makes no dialog says why, naming itself; the dialogs loaded stay as they were.
TEST_F(DialogTest, AFileThatMakesNoDialogIsNamedInTheLog) {
    const struct {
        const char* file;
        const char* line;
    } cases[] = {
        {"cut.xml", "(ERROR) Dialog::LoadFromFile: cut.xml cannot be read: "},
        {"missing.xml", "(ERROR) Dialog::LoadFromFile: missing.xml cannot be read: "},
        {"nameless.xml", "(ERROR) Dialog::LoadFromFile: nameless.xml: DialogMessage 0 has no name\n"},
        {"nostart.xml", "(ERROR) Dialog::LoadFromFile: nostart.xml has no start_message_name\n"},
        {"broken.xml",
         "(ERROR) Dialog::LoadFromFile: broken.xml: DialogMessage 'a' or one of its answers lacks a name or "
         "a "
         "member\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(0, Dialog::LoadFromFile(c.file, &dialogs));
        EXPECT_NE(std::string::npos, log.Text().find(c.line)) << log.Text();
        EXPECT_EQ(0, dialogs.GetDialogCount());
    }
}

// A dialog whose start message is none of its messages would open a window without answers that pauses the
// game for good: it is refused with a line, and the next dialog starts as usual.
TEST_F(DialogTest, ADialogWithAnUnknownStartMessageIsRefused) {
    ASSERT_EQ(1, Dialog::LoadFromFile("lost.xml", &dialogs));
    Dialog* lost = dialogs.FindDialog("lost.xml");
    EXPECT_EQ(0, Dialog::Start(lost, &dialogs));
    EXPECT_NE(std::string::npos,
              log.Text().find("(ERROR) Dialog::Start: lost.xml has no start message 'nowhere'\n"))
        << log.Text();
    EXPECT_TRUE(presenter.opened.empty());
    EXPECT_EQ(nullptr, dialogs.GetCurrentDialog());
    EXPECT_EQ(0, dialogs.GetQueueLength());
    ASSERT_EQ(1, Dialog::LoadFromFile("other.xml", &dialogs));
    EXPECT_EQ(1, Dialog::Start(dialogs.FindDialog("other.xml"), &dialogs));
    EXPECT_EQ(std::vector<std::string>{"other.xml:a"}, presenter.opened);
}

TEST_F(DialogTest, AnswersHideCallRunTheirActionAndLeadOnUntilTheDialogEnds) {
    ASSERT_EQ(1, Dialog::LoadFromFile("talk.xml", &dialogs));
    Dialog* dialog = dialogs.FindDialog("talk.xml");
    CountingAction action;
    dialog->FindMessage("first")->FindAnswer("go")->SetAction(&action, 1);
    ASSERT_EQ(1, Dialog::Start(dialog, &dialogs));
    EXPECT_EQ(std::vector<std::string>{"talk.xml:first"}, presenter.opened);
    EXPECT_EQ(dialog, dialogs.GetCurrentDialog());

    // Starting the running dialog again is refused; another one waits in the queue.
    EXPECT_EQ(0, Dialog::Start(dialog, &dialogs));
    ASSERT_EQ(1, Dialog::LoadFromFile("other.xml", &dialogs));
    EXPECT_EQ(1, Dialog::Start(dialogs.FindDialog("other.xml"), &dialogs));
    EXPECT_EQ(1, dialogs.GetQueueLength());

    // "go" hides itself in every message, calls its function, runs the action and leads to "second".
    DialogMessage* second = Dialog::ExecuteLUAFunction(dialog, 0);
    ASSERT_NE(nullptr, second);
    EXPECT_STREQ("second", second->name.Text());
    EXPECT_EQ(0, dialog->FindMessage("first")->FindAnswer("go")->multi_pass.Get());
    EXPECT_EQ(0, second->FindAnswer("go")->multi_pass.Get());
    EXPECT_EQ(std::vector<std::string>{"OnGo"}, scripts.calls);
    EXPECT_EQ(1, action.count);

    // SetAnswerVisibility changes only the first answer of the name in the whole dialog.
    EXPECT_EQ(1, Dialog::SetAnswerVisibility(dialog, "shy", 1));
    EXPECT_EQ(1, dialog->FindMessage("first")->FindAnswer("shy")->multi_pass.Get());
    EXPECT_EQ(0, second->FindAnswer("shy")->multi_pass.Get());
    EXPECT_EQ(0, Dialog::SetAnswerVisibility(dialog, "nobody", 1));

    // An answer that leads nowhere ends the dialog; the next update ends it and starts the queued one.
    EXPECT_EQ(nullptr, Dialog::ExecuteLUAFunction(dialog, 2));
    EXPECT_EQ(1, dialog->IsFinished());
    dialogs.Update();
    EXPECT_NE(std::string::npos, log.Text().find("Dialog::Finish: talk.xml"));
    EXPECT_EQ(dialogs.FindDialog("other.xml"), dialogs.GetCurrentDialog());
    EXPECT_EQ(2u, presenter.opened.size());

    // An answer index that does not exist ends the dialog too, and so does an answer that leads to a message
    // the dialog lacks; each is said with the dialog and what was missing.
    EXPECT_EQ(nullptr, Dialog::ExecuteLUAFunction(dialogs.GetCurrentDialog(), 7));
    EXPECT_EQ(1, dialogs.GetCurrentDialog()->IsFinished());
    EXPECT_NE(
        std::string::npos,
        log.Text().find("(ERROR) Dialog::ExecuteLUAFunction: other.xml: message 'a' has no answer 7; the "
                        "dialog ends\n"))
        << log.Text();
    dialogs.Update();
    ASSERT_EQ(1, Dialog::LoadFromFile("other.xml", &dialogs));
    ASSERT_EQ(1, Dialog::Start(dialogs.FindDialog("other.xml"), &dialogs));
    EXPECT_EQ(nullptr, Dialog::ExecuteLUAFunction(dialogs.GetCurrentDialog(), 1));
    EXPECT_EQ(1, dialogs.GetCurrentDialog()->IsFinished());
    EXPECT_NE(std::string::npos,
              log.Text().find("(ERROR) Dialog::ExecuteLUAFunction: other.xml: answer 'astray' "
                              "leads to the unknown message 'nowhere'; the dialog ends\n"))
        << log.Text();
}

TEST_F(DialogTest, ARemovedDialogLeavesTheQueueAndMoviesHoldDialogsBack) {
    ASSERT_EQ(1, Dialog::LoadFromFile("talk.xml", &dialogs));
    ASSERT_EQ(1, Dialog::LoadFromFile("other.xml", &dialogs));
    Dialog* talk = dialogs.FindDialog("talk.xml");
    Dialog* other = dialogs.FindDialog("other.xml");
    Dialog::Start(talk, &dialogs);
    Dialog::Start(other, &dialogs);
    Dialog::Start(other, &dialogs);
    EXPECT_EQ(2, dialogs.GetQueueLength());
    dialogs.RemoveDialog(other);
    EXPECT_EQ(0, dialogs.GetQueueLength());
    talk->SetFinished();
    talk->deleteWhenFinished = 1;
    dialogs.Update();
    EXPECT_EQ(0, dialogs.GetDialogCount());
    EXPECT_EQ(nullptr, dialogs.GetCurrentDialog());

    // Without a movie manager nothing starts; it waits in the queue.
    host.manager = nullptr;
    ASSERT_EQ(1, Dialog::LoadFromFile("other.xml", &dialogs));
    EXPECT_EQ(1, Dialog::Start(dialogs.FindDialog("other.xml"), &dialogs));
    EXPECT_EQ(nullptr, dialogs.GetCurrentDialog());
    EXPECT_EQ(1, dialogs.GetQueueLength());
    host.manager = manager.get();
    dialogs.Update();
    EXPECT_EQ(dialogs.FindDialog("other.xml"), dialogs.GetCurrentDialog());
    dialogs.CloseRunningDialog();
    EXPECT_EQ(1, presenter.closed);
    EXPECT_EQ(1, dialogs.GetCurrentDialog()->IsFinished());
}

TEST_F(DialogTest, TextsTakeTheirReplaceValues) {
    Dialog dialog(String("d"));
    Dialog::SetReplaceValue(&dialog, "N", "Bob");
    Dialog::SetReplaceValue(&dialog, "N", "Tom");
    Dialog::SetReplaceValue(&dialog, "A", "x");
    const std::map<std::string, String> table = {{"PIRATE_COUNT", String("3")}, {"A", String("x")}};
    struct Case {
        const char* text;
        const char* replaced;  // by the dialog's values: unknown names keep their marks
        const char* expanded;  // by the table: unknown names lose them
    };
    const Case cases[] = {{"Hello #N#!", "Hello Bob!", "Hello N!"},
                          {"#PIRATE_COUNT# pirates", "#PIRATE_COUNT# pirates", "3 pirates"},
                          {"#X# left", "#X# left", "X left"},
                          {"50#", "50#", "50#"},
                          {"##", "##", "##"},
                          {"#A#B#", "xB#", "xB#"},
                          {"", "", ""}};
    for (const Case& c : cases) {
        EXPECT_STREQ(c.replaced, Dialog::ExpandReplaceValues(&dialog, String(c.text)).Text()) << c.text;
        EXPECT_STREQ(c.expanded, Dialog::ExpandText(String(c.text), table).Text()) << c.text;
    }
}

}  // namespace
