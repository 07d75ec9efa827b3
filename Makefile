# SPDX-License-Identifier: GPL-2.0-or-later
# The plugin built as every VDR plugin is built:
#
#   make                      the plugin and its message catalogues
#   make install DESTDIR=...  into the host's plugin and locale directories
#   make clean                removes what make built
#
# The host is the VDR that `pkg-config vdr` finds, or with VDRDIR=DIR the
# VDR source tree DIR (its vdr.pc, or for an older VDR its config.h and
# Make.config). The project's CMake build does the work underneath, in
# BUILDDIR; developers use CMake directly (see README.md).

PLUGIN = vurazivaru

# The version, written once in the plugin's source.
VERSION = $(shell grep 'static const char \*VERSION *=' plugin/$(PLUGIN).cpp | awk '{ print $$6 }' | sed -e 's/[";]//g')

# The host: an installed VDR or a source tree with a pkg-config file (VDR
# 1.7 and later) gives its variables through pkg-config; an older source
# tree gives its APIVERSION in config.h and its compiler options in
# Make.config, as VDR's plugins of that age read them.
SRCTREE = $(if $(VDRDIR),$(if $(wildcard $(VDRDIR)/vdr.pc),,yes))

ifeq ($(SRCTREE),yes)
ifeq ($(wildcard $(VDRDIR)/config.h),)
$(error VDRDIR=$(VDRDIR) is no VDR source tree: it has neither vdr.pc nor config.h)
endif
ifeq ($(wildcard $(VDRDIR)/include/vdr/config.h),)
$(error VDRDIR=$(VDRDIR) has no include/vdr/: run "make include-dir" in it)
endif
CXXFLAGS ?= -g -O2 -Wall -Woverloaded-virtual
-include $(VDRDIR)/Make.config
APIVERSION = $(shell sed -ne '/define APIVERSION/s/^.*"\(.*\)".*$$/\1/p' $(VDRDIR)/config.h)
# Such a VDR loads plugins from PLUGINS/lib of its tree unless told otherwise (-L).
LIBDIR = $(VDRDIR)/PLUGINS/lib
LOCDIR =
HOSTFLAGS = $(CXXFLAGS) $(DEFINES) $(INCLUDES) -D_GNU_SOURCE
HOSTDIR = $(VDRDIR)
else
PKGCFG = $(if $(VDRDIR),$(shell pkg-config --variable=$(1) $(VDRDIR)/vdr.pc),$(shell PKG_CONFIG_PATH="$$PKG_CONFIG_PATH:../../.." pkg-config --variable=$(1) vdr))
LIBDIR = $(call PKGCFG,libdir)
LOCDIR = $(call PKGCFG,locdir)
PLGCFG = $(call PKGCFG,plgcfg)
-include $(PLGCFG)
APIVERSION = $(call PKGCFG,apiversion)
HOSTFLAGS = $(call PKGCFG,cxxflags)
# The directory that holds include/vdr/: the source tree, or the installed
# headers' prefix.
INCLUDEDIR = $(call PKGCFG,includedir)
HOSTDIR = $(if $(VDRDIR),$(VDRDIR),$(if $(INCLUDEDIR),$(INCLUDEDIR:%/include=%),/usr))
endif

# Hosts from 1.5.7 on translate with gettext: they get the message
# catalogues, and the tests' output device is built for them.
GETTEXT = $(shell [ "$$(printf '%s\n' 1.5.7 '$(APIVERSION)' | sort -V | head -n 1)" = 1.5.7 ] && echo yes)

# The language standard of the plugin's code: by default the compiler's own,
# as VDR and its plugins are built (PLUGIN_STD=c++03 builds it as for a box).
PLUGIN_STD ?=

BUILDDIR ?= build-vdr
CMAKE ?= cmake

ifeq ($(APIVERSION),)
$(error no VDR found: install vdr-dev (pkg-config vdr), or give VDRDIR=a VDR source tree)
endif

.PHONY: all plugin i18n install install-lib install-i18n clean version

all: plugin i18n

$(BUILDDIR)/CMakeCache.txt:
	$(CMAKE) -S . -B $(BUILDDIR) -DCMAKE_BUILD_TYPE=None \
	  -DCMAKE_CXX_COMPILER="$(CXX)" -DCMAKE_CXX_FLAGS="$(HOSTFLAGS)" \
	  -DVDRDIR="$(HOSTDIR)" -DVDR_APIVERSION="$(APIVERSION)" \
	  -DLIBDIR="$(LIBDIR)" -DLOCDIR="$(LOCDIR)" \
	  -DVURAZIVARU_PLUGIN_STD="$(PLUGIN_STD)" \
	  -DVURAZIVARU_TESTS=OFF -DVURAZIVARU_BENCH=OFF $(CMAKEFLAGS)

plugin: $(BUILDDIR)/CMakeCache.txt
	$(CMAKE) --build $(BUILDDIR) --target $(PLUGIN) $(if $(GETTEXT),nulldev)

i18n: $(BUILDDIR)/CMakeCache.txt
ifeq ($(GETTEXT),yes)
	$(CMAKE) --build $(BUILDDIR) --target i18n
else
	@echo "a VDR of APIVERSION $(APIVERSION) translates from the plugin's phrase table: no message catalogues"
endif

install: install-lib install-i18n

install-lib: plugin
	install -D -m 644 $(BUILDDIR)/lib/libvdr-$(PLUGIN).so.$(APIVERSION) $(DESTDIR)$(LIBDIR)/libvdr-$(PLUGIN).so.$(APIVERSION)

install-i18n: i18n
ifeq ($(GETTEXT),yes)
	cd $(BUILDDIR)/locale && for mo in */LC_MESSAGES/vdr-$(PLUGIN).mo; do \
	  install -D -m 644 $$mo $(DESTDIR)$(LOCDIR)/$$mo || exit 1; \
	done
endif

version:
	@echo $(VERSION)

clean:
	rm -rf $(BUILDDIR)
