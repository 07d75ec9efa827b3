// SPDX-License-Identifier: GPL-2.0-or-later
// nulldev: a test-only output device for VDR. VDR starts only with a primary
// device; this one takes that place on machines without a DVB card. It
// decodes nothing and shows nothing: its OSD is drawn into memory only.
// It builds for VDR 1.4 (the box's generation) as for the VDRs of today.
#include <vdr/config.h>
#include <vdr/device.h>
#include <vdr/osd.h>
#include <vdr/plugin.h>

static const char *VERSION = "1.0";
static const char *DESCRIPTION = "Output device that decodes nothing (tests only)";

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
  virtual bool HasDecoder(void) const { return true; }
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
};

VDRPLUGINCREATOR(cPluginNulldev)
