// End to end: the real program under the virtual X server, our drag source
// beside it, and the mouse driven by xdotool from the source onto the main
// dialog. A JPEG, a PNG whose name holds a space and Japanese characters, a
// text file and a folder are dropped; exactly the two pictures must come out
// in the Output folder beside the program (copied under another name, which
// the title follows), the progress dialog must show and close, and the main
// dialog must take input again (Escape ends it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "XTestTools.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "core/Dib.h"

namespace fs = std::filesystem;

namespace
{

const char* const MAIN_TITLE = " Ver.1.00 ";
const char* const PROGRESS_TITLE = "処理中・・・";

std::vector<std::string> ListNames(const fs::path& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class DropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display: run under xvfb-run";
        if (!HaveProgram("xdotool") || !HaveProgram("xwininfo"))
            GTEST_SKIP() << "xdotool and xwininfo (x11-utils) are needed";
        char szTemplate[] = "/tmp/pondglass-drop-XXXXXX";
        ASSERT_TRUE(mkdtemp(szTemplate));
        m_root = szTemplate;
        fs::create_directories(m_root / "app");
        fs::create_directories(m_root / "in");
        // Under another name: the title must follow the executable's name.
        fs::copy_file(PONDGLASS_APP, m_root / "app" / "glassy");
        fs::permissions(m_root / "app" / "glassy", fs::perms::owner_all);
    }

    void TearDown() override
    {
        KillProcess(m_pidSource);
        KillProcess(m_pidApp);
        std::error_code ec;
        if (!m_root.empty())
            fs::remove_all(m_root, ec);
    }

    fs::path m_root;
    pid_t m_pidApp = -1;
    pid_t m_pidSource = -1;
};

TEST_F(DropTest, DroppedFilesComeOutInTheOutputFolder)
{
    // The inputs. The JPEG is large enough to keep the progress dialog up
    // for a moment.
    const fs::path in = m_root / "in";
    CDib picture;
    ASSERT_TRUE(picture.Create(2400, 1600, 24));
    for (int y = 0; y < picture.m_nHeight; ++y)
        for (int x = 0; x < picture.m_nWidth * 3; ++x)
            picture.Row(y)[x] = static_cast<std::uint8_t>((x / 3) ^ y);
    CJpegCodec jpeg;
    ASSERT_TRUE(jpeg.Write(picture, (in / "photo.jpg").string()));
    CDib small;
    ASSERT_TRUE(small.Create(64, 48, 24));
    CPngCodec png;
    ASSERT_TRUE(png.Write(small, (in / "a b 日本語.png").string()));
    std::ofstream(in / "notes.txt") << "not a picture\n";
    fs::create_directories(in / "folder");

    m_pidApp = StartProcess({(m_root / "app" / "glassy").string()}, (m_root / "app.log").string());
    ASSERT_GT(m_pidApp, 0);
    CXWindow main;
    ASSERT_TRUE(WaitForWindow(MAIN_TITLE, 30000, &main)) << "the main dialog did not show";
    EXPECT_EQ(main.strTitle, "glassy Ver.1.00 Copyright (C) 2009 Pondglass");
    EXPECT_TRUE(fs::is_directory(m_root / "app" / "Output"));

    m_pidSource = StartProcess({PONDGLASS_DRAGSOURCE, (in / "photo.jpg").string(), (in / "notes.txt").string(),
                                (in / "folder").string(), (in / "a b 日本語.png").string()},
                               (m_root / "source.log").string());
    ASSERT_GT(m_pidSource, 0);
    CXWindow source;
    ASSERT_TRUE(WaitForWindow("pondglass-dragsource", 15000, &source)) << "the drag source did not show";
    SleepMs(300);

    // A drag can get lost while the X server is busy starting up; try again
    // a few times before calling it a failure.
    bool bProgressSeen = false;
    for (int nTry = 0; nTry < 3 && !bProgressSeen; ++nTry)
    {
        DragMouse(source.x + source.width / 2, source.y + source.height / 2, main.x + main.width / 2,
                  main.y + main.height / 2);
        for (int nWaited = 0; nWaited < 5000 && !bProgressSeen; nWaited += 20)
        {
            if (!FindWindows(PROGRESS_TITLE).empty())
                bProgressSeen = true;
            else if (!ListNames(m_root / "app" / "Output").empty())
                break;  // done before we looked: counted below
            else
                SleepMs(20);
        }
        if (!ListNames(m_root / "app" / "Output").empty())
            break;
    }
    EXPECT_TRUE(bProgressSeen) << "the progress dialog was not seen";

    // The progress dialog closes by itself once the job is done.
    bool bClosed = false;
    for (int nWaited = 0; nWaited < 60000; nWaited += 50)
    {
        if (FindWindows(PROGRESS_TITLE).empty() && ListNames(m_root / "app" / "Output").size() >= 2)
        {
            bClosed = true;
            break;
        }
        SleepMs(50);
    }
    EXPECT_TRUE(bClosed);
    SleepMs(300);
    EXPECT_EQ(ListNames(m_root / "app" / "Output"), (std::vector<std::string>{"a b 日本語.png", "photo.png"}));

    CDib result;
    EXPECT_TRUE(png.Read(result, (m_root / "app" / "Output" / "photo.png").string()));
    EXPECT_EQ(result.m_nWidth, 2400);
    EXPECT_EQ(result.m_nHeight, 1600 + 2 + 800);

    // The main dialog takes input again: a click on its top line (a plain
    // text) gives it the keyboard, and Escape ends the program, which saves
    // its settings on the way out.
    int nExit = -1;
    for (int nTry = 0; nTry < 3 && nExit == -1; ++nTry)
    {
        RunCapture({"xdotool", "mousemove", std::to_string(main.x + 30), std::to_string(main.y + 12), "click", "1"});
        SleepMs(200);
        RunCapture({"xdotool", "key", "Escape"});
        nExit = WaitProcess(m_pidApp, 3000);
    }
    EXPECT_EQ(nExit, 0) << "the main dialog did not take Escape";
    if (nExit != -1)
        m_pidApp = -1;
    EXPECT_TRUE(fs::exists(m_root / "app" / "Config.ini"));
}

}  // namespace
