/* SPDX-License-Identifier: GPL-2.0-or-later */
/* For building VDR 1.4.7 in the tests: the few declarations of the old
 * Video4Linux interface (V4L1, gone from the kernel's headers) that its
 * image grabber (cDvbDevice::GrabImage) uses. The tests never grab an
 * image; the ioctl numbers are those of that interface all the same. */
#ifndef VURAZIVARU_COMPAT_VIDEODEV_H
#define VURAZIVARU_COMPAT_VIDEODEV_H

#include <linux/ioctl.h>

/* What a capture device can do. */
struct video_capability {
  char name[32];
  int type;
  int channels;
  int audios;
  int maxwidth;
  int maxheight;
  int minwidth;
  int minheight;
};

/* One frame to capture into the mapped buffer. */
struct video_mmap {
  unsigned int frame;
  int height, width;
  unsigned int format;
};

#define VIDEO_MAX_FRAME 32

/* The buffer the device maps: its size and the frames' offsets. */
struct video_mbuf {
  int size;
  int frames;
  int offsets[VIDEO_MAX_FRAME];
};

#define VIDEO_PALETTE_RGB24 4

#define VIDIOCGCAP _IOR('v', 1, struct video_capability)
#define VIDIOCSYNC _IOW('v', 18, int)
#define VIDIOCMCAPTURE _IOW('v', 19, struct video_mmap)
#define VIDIOCGMBUF _IOR('v', 20, struct video_mbuf)

#endif
