// SPDX-License-Identifier: GPL-2.0-or-later
// nulldev: a test-only output device for VDR. VDR starts only with a primary
// device; this one takes that place on machines without a DVB card. It
// decodes nothing and shows nothing: its OSD is drawn into memory only.
// It builds for VDR 1.4 (the box's generation) as for the VDRs of today.
// Built with libpng (NULLDEV_PNG), for VDR 1.4 or a VDR with true-colour
// OSDs (2.0 and later), that memory is a frame of the size given by
// -s WIDTHxHEIGHT (720x576 unless told; VDR 1.4's OSD is at most that),
// which SVDRP commands write as PNG and wait on (PLUG nulldev HELP). They
// write only into the directory given with -d DIR at VDR's start, new files
// there and nothing else: a client of SVDRP never picks a path.
#include <vdr/config.h>
#include <vdr/device.h>
#include <vdr/osd.h>
#include <vdr/plugin.h>
#if defined(NULLDEV_PNG) && (APIVERSNUM < 10509 || APIVERSNUM >= 20000)
#define NULLDEV_PICTURES 1
#endif
#ifdef NULLDEV_PICTURES
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <png.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vdr/remote.h>
#include <vector>
#endif

static const char *VERSION = "1.0";
static const char *DESCRIPTION = "Output device that decodes nothing (tests only)";

#ifndef NULLDEV_PICTURES
#if APIVERSNUM < 10509
// VDR before 1.5.9 has a single OSD, without levels.
// An OSD that keeps what the skin draws in its bitmaps and shows nothing.
class cNullOsd : public cOsd {
public:
  cNullOsd(int Left, int Top) : cOsd(Left, Top) {}
};

// Makes the OSDs of the device.
class cNullOsdProvider : public cOsdProvider {
protected:
  virtual cOsd *CreateOsd(int Left, int Top) { return new cNullOsd(Left, Top); }
};
#else
// An OSD that keeps what the skin draws in its bitmaps and shows nothing.
class cNullOsd : public cOsd {
public:
  cNullOsd(int Left, int Top, uint Level) : cOsd(Left, Top, Level) {}
};

// Makes the OSDs of the device.
class cNullOsdProvider : public cOsdProvider {
protected:
  virtual cOsd *CreateOsd(int Left, int Top, uint Level) { return new cNullOsd(Left, Top, Level); }
};
#endif
#else

// The picture the device would show: one frame of the OSD size in VDR's
// colours (alpha in the high byte), made of what the active OSDs flushed.
// The main thread draws into it; SVDRP reads it and waits for it to change.
class cNullFrame {
private:
  cMutex mutex;
  cCondVar changed;
  int width, height;
  std::vector<tColor> pixels;
  int generation;      // counts the flushes that changed a pixel
  uint64_t lastChange; // cTimeMs::Now() of the last such flush
public:
  cNullFrame(void) : width(720), height(576), pixels(size_t(width) * height, 0), generation(0), lastChange(0) {}
  // Sets the frame's size; before the first OSD opens.
  void SetSize(int Width, int Height)
  {
    width = Width;
    height = Height;
    pixels.assign(size_t(width) * height, 0);
  }
  int Width(void) const { return width; }
  int Height(void) const { return height; }
  // Takes Pixels as the new frame; counts a change when a pixel differs.
  void Put(const std::vector<tColor> &Pixels)
  {
    cMutexLock lock(&mutex);
    if (Pixels == pixels)
      return;
    pixels = Pixels;
    generation++;
    lastChange = cTimeMs::Now();
    changed.Broadcast();
  }
  // The number of changes so far.
  int Generation(void)
  {
    cMutexLock lock(&mutex);
    return generation;
  }
  // The number of changes so far and the cTimeMs::Now() of the last.
  void Changes(int &Changes, uint64_t &Last)
  {
    cMutexLock lock(&mutex);
    Changes = generation;
    Last = lastChange;
  }
  // Waits until the frame has changed after Generation and then stayed
  // unchanged for QuietMs, at most TimeoutMs in all; false on timeout.
  // Generation -1 waits for the quiet only.
  bool WaitSettled(int Generation, int QuietMs, int TimeoutMs)
  {
    cTimeMs timeout;
    timeout.Set(TimeoutMs);
    cMutexLock lock(&mutex);
    for (;;) {
      uint64_t now = cTimeMs::Now();
      if (generation != Generation && now - lastChange >= uint64_t(QuietMs))
        return true;
      if (timeout.TimedOut())
        return false;
      int wait = generation != Generation ? int(lastChange + QuietMs - now) : 100;
      changed.TimedWait(mutex, wait > 0 ? wait : 1);
    }
  }
  // A copy of the frame.
  std::vector<tColor> Pixels(void)
  {
    cMutexLock lock(&mutex);
    return pixels;
  }
};

static cNullFrame Frame;

class cNullOsd;
// The OSDs that exist, oldest first; the main thread's only.
static std::vector<cNullOsd *> NullOsds;

// An OSD that keeps what it shows in a picture of the whole frame: the
// skins' pixmaps rendered (true colour), or its bitmaps (the palette OSD of
// skins that ask for one). Flush puts the active OSDs together into the frame.
class cNullOsd : public cOsd {
private:
  std::vector<tColor> picture; // the frame's size; transparent outside this OSD
  // Copies a block of colours with its top left at X, Y of the frame.
  void Copy(int X, int Y, int Width, int Height, const tColor *Data, int Stride)
  {
    for (int y = 0; y < Height; y++) {
      int fy = Y + y;
      if (fy < 0 || fy >= Frame.Height())
        continue;
      for (int x = 0; x < Width; x++) {
        int fx = X + x;
        if (fx >= 0 && fx < Frame.Width())
          picture[size_t(fy) * Frame.Width() + fx] = Data[size_t(y) * Stride + x];
      }
    }
  }
  // Puts the pictures of the active OSDs into the frame, the newest on top.
  static void Compose(void)
  {
    std::vector<tColor> f(size_t(Frame.Width()) * Frame.Height(), 0);
    for (size_t i = 0; i < NullOsds.size(); i++) {
#if APIVERSNUM >= 20000
      if (!NullOsds[i]->Active())
        continue;
#endif
      const std::vector<tColor> &p = NullOsds[i]->picture;
      for (size_t n = 0; n < f.size(); n++) {
        if (p[n])
          f[n] = p[n];
      }
    }
    Frame.Put(f);
  }
  // Copies what changed in the bitmaps (the palette OSD's areas).
  void CopyBitmaps(void)
  {
    for (int i = 0; cBitmap *b = GetBitmap(i); i++) {
      int x1, y1, x2, y2;
      if (!b->Dirty(x1, y1, x2, y2))
        continue;
      std::vector<tColor> block(size_t(x2 - x1 + 1) * (y2 - y1 + 1));
      for (int y = y1; y <= y2; y++) {
        for (int x = x1; x <= x2; x++)
          block[size_t(y - y1) * (x2 - x1 + 1) + x - x1] = b->Color(*b->Data(x, y));
      }
      Copy(Left() + b->X0() + x1, Top() + b->Y0() + y1, x2 - x1 + 1, y2 - y1 + 1, &block[0], x2 - x1 + 1);
      b->Clean();
    }
  }
#if APIVERSNUM >= 20000
protected:
  virtual void SetActive(bool On)
  {
    cOsd::SetActive(On);
    Compose();
  }
public:
  cNullOsd(int Left, int Top, uint Level) : cOsd(Left, Top, Level), picture(size_t(Frame.Width()) * Frame.Height(), 0)
  {
    NullOsds.push_back(this);
  }
#else
public:
  cNullOsd(int Left, int Top) : cOsd(Left, Top), picture(size_t(Frame.Width()) * Frame.Height(), 0)
  {
    NullOsds.push_back(this);
  }
#endif
  virtual ~cNullOsd()
  {
    NullOsds.erase(std::find(NullOsds.begin(), NullOsds.end(), this));
    Compose();
  }
  virtual void Flush(void)
  {
#if APIVERSNUM >= 20000
    if (IsTrueColor()) {
      LOCK_PIXMAPS;
      while (cPixmapMemory *pm = dynamic_cast<cPixmapMemory *>(RenderPixmaps())) {
        const cRect &r = pm->ViewPort();
        Copy(Left() + r.X(), Top() + r.Y(), r.Width(), r.Height(), reinterpret_cast<const tColor *>(pm->Data()),
             pm->DrawPort().Width());
        DestroyPixmap(pm);
      }
    }
    else
#endif
      CopyBitmaps();
    Compose();
  }
};

// Makes the OSDs of the device, in true colour where VDR has it.
class cNullOsdProvider : public cOsdProvider {
protected:
#if APIVERSNUM >= 20000
  virtual cOsd *CreateOsd(int Left, int Top, uint Level)
  {
    return new cNullOsd(Left, Top, Level);
  }
  virtual bool ProvidesTrueColor(void)
  {
    return true;
  }
#else
  virtual cOsd *CreateOsd(int Left, int Top)
  {
    return new cNullOsd(Left, Top);
  }
#endif
};

// The directory given with -d, open; -1 when none was given (GRAB then
// writes nothing).
static int GrabDir = -1;

// Makes the file Name in the grab directory for writing: a new file, never
// one that is there already or a link, and never outside the directory.
// Null with ReplyCode and Error set when it cannot (501: Name is no plain
// file name; 550: it cannot be made).
static FILE *NewGrabFile(const std::string &Name, int &ReplyCode, std::string &Error)
{
  if (Name.empty() || Name.find('/') != std::string::npos || Name == "." || Name == "..") {
    ReplyCode = 501;
    Error = "not a file name in the grab directory: " + Name + " (no path, no ..)";
    return NULL;
  }
  ReplyCode = 550;
  if (GrabDir < 0) {
    Error = "no grab directory: nulldev writes nothing without -d DIR";
    return NULL;
  }
  int fd = openat(GrabDir, Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  FILE *f = fd >= 0 ? fdopen(fd, "wb") : NULL;
  if (!f) {
    Error = Name + ": " + strerror(errno);
    if (fd >= 0)
      close(fd);
  }
  return f;
}

// Writes Pixels (Width by Height, a row Stride colours apart) to the new
// file File of the grab directory as PNG: RGBA, or RGB when flattened onto
// the colour Onto (RRGGBB; -1 keeps the alpha). An error as one line with
// its ReplyCode, "" when written.
static std::string WritePng(const std::string &File, const tColor *Pixels, int Width, int Height, int Stride, long Onto,
                            int &ReplyCode)
{
  std::string error;
  FILE *f = NewGrabFile(File, ReplyCode, error);
  if (!f)
    return error;
  ReplyCode = 550;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png ? png_create_info_struct(png) : NULL;
  int channels = Onto < 0 ? 4 : 3;
  std::vector<png_byte> row(size_t(Width) * channels);
  if (!info)
    error = "libpng: out of memory";
  else if (setjmp(png_jmpbuf(png)))
    error = File + ": libpng could not write it";
  else {
    png_init_io(png, f);
    png_set_IHDR(png, info, Width, Height, 8, Onto < 0 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < Height; y++) {
      for (int x = 0; x < Width; x++) {
        tColor c = Pixels[size_t(y) * Stride + x];
        int a = (c >> 24) & 0xFF;
        png_byte *p = &row[size_t(x) * channels];
        for (int k = 0; k < 3; k++) {
          int v = (c >> (16 - 8 * k)) & 0xFF;
          if (Onto < 0)
            p[k] = png_byte(v);
          else {
            int bg = (Onto >> (16 - 8 * k)) & 0xFF;
            p[k] = png_byte((v * a + bg * (255 - a) + 127) / 255);
          }
        }
        if (Onto < 0)
          p[3] = png_byte(a);
      }
      png_write_row(png, &row[0]);
    }
    png_write_end(png, info);
  }
  png_destroy_write_struct(&png, &info);
  if (fclose(f) != 0 && error.empty())
    error = File + ": " + strerror(errno);
  return error;
}

// The SVDRP commands that grab the frame and wait for it.
static const char *HelpPages[] = {
  "GRAB name [menu] [onto RRGGBB]\n"
  "    Writes the frame as PNG to the new file name in the directory given\n"
  "    with -d at VDR's start (a name, no path; never a file that is there\n"
  "    already): whole, or with menu cropped to what the OSD shows. With\n"
  "    onto the picture is flattened onto that colour (RGB); else it keeps\n"
  "    its alpha (RGBA).",
  "STAT\n"
  "    Says how often the frame has changed and how many milliseconds ago\n"
  "    it last did.",
#if APIVERSNUM >= 20301
  "KEYS key...\n"
  "    Presses the keys, as HITK names them, and waits until the frame has\n"
  "    changed and then stayed unchanged for a quiet while (at most five\n"
  "    seconds in all).",
  "WAIT\n"
  "    Waits until the frame has stayed unchanged for a quiet while (at\n"
  "    most five seconds).",
#endif
  NULL,
};

// How long the frame stays unchanged before it counts as settled, and the
// bound on all waiting, in milliseconds (within the time an SVDRP client
// such as the tests' waits for a reply).
static const int QuietMs = 400;
static const int WaitBoundMs = 5000;

// Answers one of the commands above.
static cString Command(const char *Command, const char *Option, int &ReplyCode)
{
  std::vector<std::string> words;
  std::istringstream in(Option ? Option : "");
  for (std::string w; in >> w;)
    words.push_back(w);
  if (strcasecmp(Command, "GRAB") == 0) {
    bool menu = false;
    long onto = -1;
    for (size_t i = 1; i < words.size(); i++) {
      if (words[i] == "menu")
        menu = true;
      else if (words[i] == "onto" && i + 1 < words.size()) {
        char *end;
        onto = strtol(words[++i].c_str(), &end, 16);
        if (*end || words[i].size() != 6) {
          ReplyCode = 501;
          return cString::sprintf("not a colour RRGGBB: %s", words[i].c_str());
        }
      }
      else {
        ReplyCode = 501;
        return cString::sprintf("unknown word: %s", words[i].c_str());
      }
    }
    if (words.empty()) {
      ReplyCode = 501;
      return "GRAB wants a file name";
    }
    std::vector<tColor> f = Frame.Pixels();
    int w = Frame.Width(), h = Frame.Height();
    int x1 = 0, y1 = 0, x2 = w - 1, y2 = h - 1;
    if (menu) {
      x1 = w;
      y1 = h;
      x2 = y2 = -1;
      for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
          if (f[size_t(y) * w + x] >> 24) {
            x1 = std::min(x1, x);
            x2 = std::max(x2, x);
            y1 = std::min(y1, y);
            y2 = std::max(y2, y);
          }
        }
      }
      if (x2 < 0) {
        ReplyCode = 550;
        return "the OSD shows nothing";
      }
    }
    int code = 0;
    std::string error = WritePng(words[0], &f[size_t(y1) * w + x1], x2 - x1 + 1, y2 - y1 + 1, w, onto, code);
    if (!error.empty()) {
      ReplyCode = code;
      return error.c_str();
    }
    return cString::sprintf("%dx%d at %d,%d written to %s", x2 - x1 + 1, y2 - y1 + 1, x1, y1, words[0].c_str());
  }
  if (strcasecmp(Command, "STAT") == 0) {
    int changes;
    uint64_t last;
    Frame.Changes(changes, last);
    return cString::sprintf("%d changes, the last %d ms ago", changes, int(cTimeMs::Now() - last));
  }
#if APIVERSNUM >= 20301
  // VDR 1.4 answers SVDRP in its main loop, which would not go on while a
  // command waits: there the tests press keys with HITK and poll STAT.
  if (strcasecmp(Command, "KEYS") == 0) {
    if (words.empty()) {
      ReplyCode = 501;
      return "KEYS wants keys";
    }
    std::vector<eKeys> keys;
    for (size_t i = 0; i < words.size(); i++) {
      eKeys k = cKey::FromString(words[i].c_str());
      if (k == kNone) {
        ReplyCode = 504;
        return cString::sprintf("unknown key: %s", words[i].c_str());
      }
      keys.push_back(k);
    }
    int before = Frame.Generation();
    for (size_t i = 0; i < keys.size(); i++)
      cRemote::Put(keys[i]);
    if (!Frame.WaitSettled(before, QuietMs, WaitBoundMs)) {
      ReplyCode = 550;
      return cString::sprintf("the frame did not change and settle within %d ms", WaitBoundMs);
    }
    return "the frame changed and settled";
  }
  if (strcasecmp(Command, "WAIT") == 0) {
    if (!Frame.WaitSettled(-1, QuietMs, WaitBoundMs)) {
      ReplyCode = 550;
      return cString::sprintf("the frame did not settle within %d ms", WaitBoundMs);
    }
    return "the frame is settled";
  }
#endif
  return NULL;
}
#endif

// A device with a decoder that takes all data and plays none of it.
class cNullDevice : public cDevice {
protected:
  virtual void MakePrimaryDevice(bool On)
  {
    cDevice::MakePrimaryDevice(On);
    if (On)
      new cNullOsdProvider; // the provider registers itself; VDR deletes it
  }
public:
  virtual cString DeviceType(void) const { return "null"; }
  virtual cString DeviceName(void) const { return "null output device"; }
#ifdef NULLDEV_PICTURES
  virtual void GetOsdSize(int &Width, int &Height, double &PixelAspect)
  {
    Width = Frame.Width();
    Height = Frame.Height();
    PixelAspect = 16.0 / 9.0 * Height / Width;
  }
#endif
  virtual bool HasDecoder(void) const
  {
    return true;
  }
  virtual bool SetPlayMode(ePlayMode PlayMode)
  {
    (void)PlayMode;
    return true;
  }
  virtual bool Poll(cPoller &Poller, int TimeoutMs)
  {
    (void)Poller;
    (void)TimeoutMs;
    return true;
  }
  virtual bool Flush(int TimeoutMs)
  {
    (void)TimeoutMs;
    return true;
  }
  virtual int PlayVideo(const uchar *Data, int Length)
  {
    (void)Data;
    return Length;
  }
  virtual int PlayAudio(const uchar *Data, int Length, uchar Id)
  {
    (void)Data;
    (void)Id;
    return Length;
  }
};

// The plugin makes the device before VDR chooses its primary device (VDR 1.4
// ends at once when it finds none).
class cPluginNulldev : public cPlugin {
public:
  virtual const char *Version(void) { return VERSION; }
  virtual const char *Description(void) { return DESCRIPTION; }
  virtual bool Initialize(void)
  {
    new cNullDevice; // devices register themselves; VDR deletes them at exit
    return true;
  }
#ifdef NULLDEV_PICTURES
  virtual const char *CommandLineHelp(void)
  {
    return "  -s WxH,   --size=WxH     the OSD's frame, in pixels (720x576)\n"
           "  -d DIR,   --dir=DIR      the directory GRAB writes its files to (none: GRAB writes nothing)\n";
  }
  virtual bool ProcessArgs(int argc, char *argv[])
  {
    static const struct option options[] = {
      { "size", required_argument, NULL, 's' },
      { "dir", required_argument, NULL, 'd' },
      { NULL, 0, NULL, 0 },
    };
    int w = 720, h = 576;
    for (int c; (c = getopt_long(argc, argv, "s:d:", options, NULL)) != -1;) {
      char x;
      if (c == 'd') {
        if (GrabDir >= 0)
          close(GrabDir);
        GrabDir = open(optarg, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (GrabDir < 0) {
          fprintf(stderr, "nulldev: -d %s: %s\n", optarg, strerror(errno));
          return false;
        }
      }
      else if (c != 's' || sscanf(optarg, "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 64 || h < 64 || w > 4096 ||
               h > 4096) {
        fprintf(stderr, "nulldev: -s wants WIDTHxHEIGHT, each 64 to 4096\n");
        return false;
      }
    }
    Frame.SetSize(w, h);
    return true;
  }
  virtual const char **SVDRPHelpPages(void)
  {
    return HelpPages;
  }
  virtual cString SVDRPCommand(const char *Name, const char *Option, int &ReplyCode)
  {
    return Command(Name, Option, ReplyCode);
  }
#endif
};

VDRPLUGINCREATOR(cPluginNulldev)
