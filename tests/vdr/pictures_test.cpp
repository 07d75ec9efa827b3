// SPDX-License-Identifier: GPL-2.0-or-later
// The pictures of the real OSD: Debian's VDR draws the main menu with the
// plugin's entry, the Plugins list and the setup page of each mode, in
// English and German, in its skins sttng, classic and lcars, into the test
// output device's 1920x1080 frame; VDR 1.4.7 (the box's generation) draws
// them in sttng into its 720x576 palette OSD. The device writes them as
// PNG, cropped to the menu and flattened onto black. Each is compared with
// its reference in docs/pictures/: sttng and classic pixel for pixel, lcars
// outside the regions that change from run to run (its system load). A
// difference leaves the fresh picture and a difference picture in
// build-logs/pictures/ (VZ_PICTURES_LOGS) and names both.
//
// With VZ_PICTURES_UPDATE=1 (scripts/pictures --update) the fresh pictures
// that differ are written into docs/pictures/ in place of the references.
// With VZ_PICTURES_ALL=1 (scripts/pictures) every fresh picture is kept
// in VZ_PICTURES_LOGS and named on a line "pictures: FILE: ..." that says
// whether it is the same as its reference.
#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/harness.h"
#include "tests/vdr/realvdr.h"
#include "testsupport/testsupport.h"

namespace {

// A picture in memory: RGB, three bytes a pixel, row after row.
struct tImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

// Reads an RGB PNG as the output device writes them; false with Error set.
bool ReadPng(const std::string &File, tImage &Image, std::string &Error)
{
  FILE *f = fopen(File.c_str(), "rb");
  if (!f) {
    Error = File + ": " + strerror(errno);
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  if (setjmp(png_jmpbuf(png)))
    Error = File + ": not a PNG libpng can read";
  else {
    png_init_io(png, f);
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8)
      Error = File + ": not an 8-bit RGB PNG";
    else {
      Image.width = int(png_get_image_width(png, info));
      Image.height = int(png_get_image_height(png, info));
      Image.rgb.assign(size_t(Image.width) * Image.height * 3, 0);
      for (int y = 0; y < Image.height; y++)
        png_read_row(png, &Image.rgb[size_t(y) * Image.width * 3], nullptr);
      ok = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(f);
  return ok;
}

// Writes an RGB picture as PNG; false with Error set.
bool WritePng(const std::string &File, const tImage &Image, std::string &Error)
{
  FILE *f = fopen(File.c_str(), "wb");
  if (!f) {
    Error = File + ": " + strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  if (setjmp(png_jmpbuf(png)))
    Error = File + ": libpng could not write it";
  else {
    png_init_io(png, f);
    png_set_IHDR(png, info, Image.width, Image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < Image.height; y++)
      png_write_row(png, &Image.rgb[size_t(y) * Image.width * 3]);
    png_write_end(png, info);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return fclose(f) == 0 && ok;
}

// A region of a picture, in its pixels.
struct tRect {
  int x, y, width, height;
  bool Holds(int X, int Y) const { return X >= x && X < x + width && Y >= y && Y < y + height; }
};

// The regions of a skin's pictures that change from run to run, whatever
// the clock and the disk, by the picture's size (the menu of a frame of a
// size): they are not compared.
struct tMask {
  const char *skin;
  int width, height;
  tRect rect;
};
const tMask Masks[] = {
  // lcars' system load, redrawn every three seconds, in the box below the
  // disk's (1920x1080).
  { "lcars", 1664, 907, { 0, 600, 196, 135 } },
};

// Compares Fresh with Reference outside Skin's masks: "" when they are the
// same; otherwise what differs, with a difference picture written to
// DiffFile (the reference dimmed, the pixels that differ in red, the masks
// in blue).
std::string Compare(const tImage &Reference, const tImage &Fresh, const std::string &Skin, const std::string &DiffFile)
{
  if (Reference.width != Fresh.width || Reference.height != Fresh.height) {
    std::string error;
    WritePng(DiffFile, Fresh, error);
    return "the size is " + std::to_string(Fresh.width) + "x" + std::to_string(Fresh.height) + ", not " +
           std::to_string(Reference.width) + "x" + std::to_string(Reference.height);
  }
  tImage d = Reference;
  long differ = 0;
  for (int y = 0; y < Fresh.height; y++) {
    for (int x = 0; x < Fresh.width; x++) {
      unsigned char *p = &d.rgb[(size_t(y) * Fresh.width + x) * 3];
      bool masked = false;
      for (const tMask &m : Masks)
        masked = masked || (Skin == m.skin && Fresh.width == m.width && Fresh.height == m.height && m.rect.Holds(x, y));
      const unsigned char *f = &Fresh.rgb[(size_t(y) * Fresh.width + x) * 3];
      bool same = p[0] == f[0] && p[1] == f[1] && p[2] == f[2];
      if (masked) {
        p[0] /= 4;
        p[1] /= 4;
        p[2] = 128;
      }
      else if (same) {
        for (int k = 0; k < 3; k++)
          p[k] /= 4;
      }
      else {
        differ++;
        p[0] = 255;
        p[1] = p[2] = 0;
      }
    }
  }
  if (differ == 0)
    return "";
  std::string error;
  if (!WritePng(DiffFile, d, error))
    return std::to_string(differ) + " pixels differ; " + error;
  return std::to_string(differ) + " pixels differ";
}

// One run of VDR: which VDR, a skin in a language, and the fault planted in it.
struct tRun {
  eVdrKind host; // vkDebian or vkVdr14
  std::string skin;
  bool german;
  std::string fault; // "", "nofonts" (no fonts at all) or "mode1" (vurazivaru.mode = 1 stored)
};

// Drives one VDR over SVDRP: presses keys through the output device (which
// waits until the frame has changed and settled), checks the OSD's title
// and grabs the frame.
class cWalk {
private:
  cRealVdr &vdr;
  std::string dir; // where the pictures go
  std::string prefix;
public:
  std::vector<std::string> pictures; // the names of the pictures taken
  cWalk(cRealVdr &Vdr, const std::string &Dir, const std::string &Prefix) : vdr(Vdr), dir(Dir), prefix(Prefix) {}
  // The last line of a plugin command's reply; its code first.
  std::string Plug(const std::string &Command)
  {
    std::vector<std::string> r = vdr.Command("PLUG nulldev " + Command);
    return r.empty() ? "no reply" : r.back();
  }
  // The output device's changes of the frame and the milliseconds since the last.
  void Changes(int &Changes, int &Ms)
  {
    Changes = Ms = -1;
    sscanf(Plug("STAT").c_str(), "900 %d changes, the last %d ms ago", &Changes, &Ms);
  }
  // VDR 1.4.7 answers SVDRP between its main loop's turns: the keys go in
  // with HITK, and the frame is polled until it has changed and stayed so
  // for 400 ms, at most five seconds. The reply as the device's KEYS gives it.
  std::string Press14(const std::string &Keys)
  {
    int before, ms;
    Changes(before, ms);
    size_t b = 0;
    for (size_t e; b < Keys.size(); b = e + 1) {
      e = std::min(Keys.find(' ', b), Keys.size());
      EXPECT_TRUE(vdr.Key(Keys.substr(b, e - b))) << Keys;
    }
    for (int t = 0; t < 5000; t += 50) {
      int now;
      Changes(now, ms);
      if (now != before && ms >= 400)
        return "900 the frame changed and settled";
      PollPause();
    }
    return "550 the frame did not change and settle within 5000 ms";
  }
  // Presses Keys and waits for the frame; then the OSD's title must hold Title.
  bool Keys(const std::string &Keys, const std::string &Title)
  {
    std::string r = vdr.Vdr14() ? Press14(Keys) : Plug("KEYS " + Keys);
    EXPECT_EQ(r.substr(0, 4), "900 ") << prefix << ": KEYS " << Keys << ": " << r;
    cVdrOsd osd = vdr.Osd();
    EXPECT_NE(osd.title.find(Title), std::string::npos)
      << prefix << ": after " << Keys << " the title is \"" << osd.title << "\", not one with \"" << Title << "\"";
    return r.compare(0, 4, "900 ") == 0 && osd.title.find(Title) != std::string::npos;
  }
  // Presses the hotkey of the item Text; then the title must hold Title.
  bool Choose(const std::string &Text, const std::string &Title)
  {
    std::string key = HotkeyOf(vdr.Osd(), Text);
    EXPECT_NE(key, "") << prefix << ": no item " << Text;
    return !key.empty() && Keys(key, Title);
  }
  // Grabs the menu into PREFIX-Name.png: the device writes it into its
  // own directory, from where it goes to the pictures' one.
  void Grab(const std::string &Name)
  {
    std::string file = prefix + "-" + Name + ".png";
    std::string r = Plug("GRAB " + file + " menu onto 000000");
    EXPECT_EQ(r.substr(0, 4), "900 ") << file << ": " << r;
    WriteFile(dir + "/" + file, ReadFile(vdr.GrabDir() + "/" + file));
    pictures.push_back(file);
  }
};

// The pictures' name prefix of a run.
std::string PrefixOf(const tRun &Run)
{
  return (Run.host == vkVdr14 ? "vdr1.4.7-" : "vdr2.6-") + Run.skin + (Run.german ? "-de" : "-en");
}

// Runs VDR as Run says and walks it: the main menu, and for English the
// Plugins list, the page of modes 0, 1 and 2 (Right on Mode) and mode 2's
// start page being edited (Down, Right: the colour keys show), for German
// the page of mode 0. The pictures go into Dir; their names.
std::vector<std::string> MakePictures(const tRun &Run, const std::string &Dir)
{
  cRealVdr vdr(Run.host);
  // VDR 1.4's OSD is at most 720x576, the device's own size.
  if (Run.host == vkDebian)
    vdr.osdSize = "1920x1080";
  vdr.fixedClock = true;
  vdr.videoTmpfs = true;
  std::string conf = "OSDSkin = " + Run.skin + "\n";
  if (Run.german)
    conf += Run.host == vkVdr14 ? "OSDLanguage = 1\n" : "OSDLanguage = de_DE\n";
  if (Run.fault == "mode1")
    conf += "vurazivaru.mode = 1\n";
  if (Run.fault == "nofonts") {
    vdr.fontConfig = vdr.Dir() + "/fonts.conf";
    WriteFile(vdr.fontConfig, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  }
  WriteFile(vdr.configDir + "/setup.conf", conf);
  cWalk walk(vdr, Dir, PrefixOf(Run));
  if (!vdr.Start())
    return walk.pictures;
  // The frame VDR shows once it has started (the channel's display).
  if (!vdr.Vdr14())
    walk.Plug("WAIT");
  if (!walk.Keys("Menu", "VDR"))
    return walk.pictures;
  walk.Grab("main");
  // Without fonts one menu's frame may be another's: the main menu shows it.
  if (Run.fault == "nofonts") {
    EXPECT_NE(vdr.Log().find("no fonts available"), std::string::npos) << vdr.Log();
    return walk.pictures;
  }
  if (!walk.Choose(Run.german ? "Einstellungen" : "Setup", Run.german ? "Einstellungen" : "Setup") ||
      !walk.Choose("Plugins", "Plugins"))
    return walk.pictures;
  if (!Run.german)
    walk.Grab("plugins");
  if (!walk.Choose("vurazivaru (", "vurazivaru"))
    return walk.pictures;
  walk.Grab("mode0");
  if (Run.german)
    return walk.pictures;
  for (const char *mode : { "mode1", "mode2" }) {
    if (!walk.Keys("Right", "vurazivaru"))
      return walk.pictures;
    walk.Grab(mode);
  }
  if (walk.Keys("Down Right", "vurazivaru"))
    walk.Grab("mode2-edit");
  return walk.pictures;
}

// The folders of the references and of the pictures that differ.
std::string ReferenceDir()
{
  return std::string(VZ_SOURCE_DIR) + "/docs/pictures";
}
std::string LogDir()
{
  const char *d = getenv("VZ_PICTURES_LOGS");
  return d ? d : std::string(VZ_SOURCE_DIR) + "/build-logs/pictures";
}

// Compares the picture File of Fresh (a directory) with its reference and
// the skin's masks. "" when the same; else what differs, with the fresh
// picture and the difference picture written into Logs.
std::string CompareWithReference(const std::string &Fresh, const std::string &File, const std::string &Skin,
                                 const std::string &Logs)
{
  tImage ref, fresh;
  std::string error;
  if (!ReadPng(Fresh + "/" + File, fresh, error))
    return error;
  if (!ReadPng(ReferenceDir() + "/" + File, ref, error))
    return error + " (scripts/pictures --update makes the references)";
  std::filesystem::create_directories(Logs);
  std::string base = Logs + "/" + File.substr(0, File.size() - 4);
  std::string what = Compare(ref, fresh, Skin, base + ".diff.png");
  if (what.empty())
    return "";
  WritePng(base + ".png", fresh, error);
  return "docs/pictures/" + File + ": " + what + "; fresh: " + base + ".png, difference: " + base + ".diff.png";
}

// The pictures are made by VDR in the sandbox: where it cannot be made, the
// tests are skipped with the reason, as the other cases in the hosts are.
class cPictures : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!RealVdrUnavailable().empty())
      GTEST_SKIP() << RealVdrUnavailable();
  }
};

// The pictures of a host: Debian's VDR 2.6 or VDR 1.4.7 (the box's generation).
class cPicturesIn : public cPictures, public ::testing::WithParamInterface<eVdrKind> {};

// Every picture of every skin is made fresh and is the same as its
// reference (with VZ_PICTURES_UPDATE=1: becomes the reference). VDR 1.4.7
// has no lcars, and its pictures are there to show its generation's page.
TEST_P(cPicturesIn, SameAsTheReferences)
{
  std::vector<tRun> runs;
  if (GetParam() == vkVdr14) {
    if (!getenv("VZ_VDR14_BUILD"))
      GTEST_SKIP() << "no VDR 1.4.7 build: VZ_VDR14_BUILD is not set (scripts/vdr-test builds it)";
    runs = { { vkVdr14, "sttng", false, "" }, { vkVdr14, "sttng", true, "" } };
  }
  else {
    for (const char *skin : { "sttng", "classic", "lcars" }) {
      runs.push_back({ vkDebian, skin, false, "" });
      runs.push_back({ vkDebian, skin, true, "" });
    }
  }
  bool update = getenv("VZ_PICTURES_UPDATE") && std::string(getenv("VZ_PICTURES_UPDATE")) == "1";
  bool all = getenv("VZ_PICTURES_ALL") && std::string(getenv("VZ_PICTURES_ALL")) == "1";
  // What an earlier run left there would be taken for this run's.
  if (!update || all) {
    for (const tRun &r : runs) {
      for (const std::string &f : ListDir(LogDir())) {
        if (f.compare(0, PrefixOf(r).size(), PrefixOf(r)) == 0)
          std::filesystem::remove(LogDir() + "/" + f);
      }
    }
  }
  cTempDir fresh("vz-pictures");
  std::vector<std::vector<std::string>> made(runs.size());
  // The runs mostly wait for VDR: side by side, each with its own directories and port.
  std::vector<std::thread> threads;
  for (size_t i = 0; i < runs.size(); i++)
    threads.emplace_back([&, i] { made[i] = MakePictures(runs[i], fresh.Path()); });
  for (std::thread &t : threads)
    t.join();
  for (size_t i = 0; i < runs.size(); i++) {
    EXPECT_EQ(made[i].size(), runs[i].german ? 2u : 6u) << PrefixOf(runs[i]) << ": the walk stopped early";
    for (const std::string &file : made[i]) {
      // An update compares aside: a picture the same as its reference
      // outside the masks stays, so that an update changes only what changed.
      cTempDir scratch("vz-pictures-diff");
      std::string what = CompareWithReference(fresh.Path(), file, runs[i].skin, update ? scratch.Path() : LogDir());
      if (!update)
        EXPECT_EQ(what, "");
      else if (!what.empty()) {
        std::filesystem::create_directories(ReferenceDir());
        WriteFile(ReferenceDir() + "/" + file, ReadFile(fresh.File(file)));
        printf("pictures: %s/%s written\n", ReferenceDir().c_str(), file.c_str());
      }
      if (all) {
        std::filesystem::create_directories(LogDir());
        WriteFile(LogDir() + "/" + file, ReadFile(fresh.File(file)));
        if (what.empty())
          printf("pictures: %s/%s: same as docs/pictures/%s\n", LogDir().c_str(), file.c_str(), file.c_str());
        else
          printf("pictures: %s/%s: differs from %s\n", LogDir().c_str(), file.c_str(), what.c_str());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, cPicturesIn, ::testing::Values(vkDebian, vkVdr14),
                         [](const ::testing::TestParamInfo<eVdrKind> &I) {
                           return std::string(I.param == vkVdr14 ? "vdr14" : "vdr26");
                         });

// The comparison fails when the page is not what the picture shows: VDR
// without fonts draws the frames without text, and a stored mode 1 shows
// mode 1's page where mode 0's was. Each fault gives a difference picture.
TEST_F(cPictures, PlantedFaultsDiffer)
{
  const struct {
    tRun run;
    const char *picture; // the one that must differ
  } cases[] = {
    { { vkDebian, "sttng", false, "nofonts" }, "vdr2.6-sttng-en-main.png" },
    { { vkDebian, "sttng", false, "mode1" }, "vdr2.6-sttng-en-mode0.png" },
  };
  std::vector<std::thread> threads;
  cTempDir fresh[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); i++)
    threads.emplace_back([&, i] { MakePictures(cases[i].run, fresh[i].Path()); });
  for (std::thread &t : threads)
    t.join();
  for (size_t i = 0; i < std::size(cases); i++) {
    SCOPED_TRACE(cases[i].run.fault);
    cTempDir logs("vz-pictures-logs");
    std::string what = CompareWithReference(fresh[i].Path(), cases[i].picture, "sttng", logs.Path());
    EXPECT_NE(what.find("pixels differ"), std::string::npos) << what;
    std::string base = std::string(cases[i].picture).substr(0, strlen(cases[i].picture) - 4);
    tImage diff;
    std::string error;
    EXPECT_TRUE(ReadPng(logs.File(base + ".diff.png"), diff, error)) << error;
    EXPECT_TRUE(ReadPng(logs.File(base + ".png"), diff, error)) << error;
  }
}

// The output device's commands refuse what they cannot do, each with its
// reply code and one line, and grab the whole frame or the menu alone.
// GRAB writes new files in the device's own directory and nowhere else:
// another path, a way up, a link placed there or a file that is there
// already leaves the file it would reach as it was.
TEST_F(cPictures, DeviceCommands)
{
  cRealVdr vdr;
  vdr.osdSize = "1920x1080";
  // A skin that redraws nothing of itself, and a clock whose minute does
  // not turn while the test runs: only the keys change the frame.
  vdr.fixedClock = true;
  WriteFile(vdr.configDir + "/setup.conf", "OSDSkin = classic\n");
  // The file a client must not reach: root's alone where the test runs as root.
  cTempDir outside("vz-victim");
  std::string victim = outside.File("victim");
  WriteFile(victim, "secret\n");
  ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
  std::string g = vdr.GrabDir();
  ASSERT_EQ(symlink(victim.c_str(), (g + "/link.png").c_str()), 0);
  WriteFile(g + "/there.png", "there\n");
  ASSERT_TRUE(vdr.Start());
  cWalk walk(vdr, vdr.Dir(), "");
  const struct {
    std::string command;
    std::string reply; // its beginning
  } cases[] = {
    { "WAIT", "900 the frame is settled" },
    { "GRAB whole.png onto 000000", "900 1920x1080 at 0,0 written to whole.png" },
    { "GRAB", "501 GRAB wants a file name" },
    { "GRAB x.png sideways", "501 unknown word: sideways" },
    { "GRAB x.png onto 12345", "501 not a colour RRGGBB: 12345" },
    { "GRAB " + victim, "501 not a file name in the grab directory: " + victim + " (no path, no ..)" },
    { "GRAB " + g + "/x.png", "501 not a file name in the grab directory: " + g + "/x.png" },
    { "GRAB ../config/setup.conf", "501 not a file name in the grab directory: ../config/setup.conf" },
    { "GRAB ..", "501 not a file name in the grab directory: .. (no path, no ..)" },
    { "GRAB link.png", "550 link.png: File exists" },
    { "GRAB there.png", "550 there.png: File exists" },
    { "KEYS", "501 KEYS wants keys" },
    { "KEYS Menu Sideways", "504 unknown key: Sideways" },
    { "KEYS Menu", "900 the frame changed and settled" },
    // A key bound to nothing changes nothing: the wait ends at its bound.
    { "KEYS User9", "550 the frame did not change and settle within 5000 ms" },
    { "GRAB menu.png menu onto 000000", "900 " },
  };
  for (const auto &c : cases)
    EXPECT_EQ(walk.Plug(c.command).substr(0, c.reply.size()), c.reply) << c.command;
  EXPECT_TRUE(ReadFile(victim) == "secret\n") << victim << " was written";
  EXPECT_EQ(ReadFile(g + "/there.png"), "there\n");
  EXPECT_NE(ReadFile(vdr.configDir + "/setup.conf").substr(0, 4), "\x89PNG");
  tImage whole, menu;
  std::string error;
  ASSERT_TRUE(ReadPng(g + "/whole.png", whole, error)) << error;
  EXPECT_EQ(whole.width, 1920);
  EXPECT_EQ(whole.height, 1080);
  ASSERT_TRUE(ReadPng(g + "/menu.png", menu, error)) << error;
  EXPECT_LT(menu.width, 1920);
  EXPECT_LT(menu.height, 1080);
  EXPECT_LT(std::count(menu.rgb.begin(), menu.rgb.end(), 0), long(menu.rgb.size()));
  EXPECT_EQ(vdr.Osd().title, "VDR");
}

} // namespace
