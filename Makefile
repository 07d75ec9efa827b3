# SPDX-License-Identifier: GPL-2.0-or-later
# The plugin built as every VDR plugin is built:
#
#   make                      the plugin and its message catalogues
#   make install DESTDIR=...  into the host's plugin and locale directories
#   make clean                removes what make built
#
# The host is the VDR that `pkg-config vdr` finds, or with VDRDIR=DIR the
# VDR source tree DIR (its vdr.pc). The project's CMake build does the work
# underneath, in BUILDDIR; developers use CMake directly (see README.md).

PLUGIN = vurazivaru

# The version, written once in the plugin's source.
VERSION = $(shell grep 'static const char \*VERSION *=' plugin/$(PLUGIN).cpp | awk '{ print $$6 }' | sed -e 's/[";]//g')

# The host's variables, from its pkg-config file.
PKGCFG = $(if $(VDRDIR),$(shell pkg-config --variable=$(1) $(VDRDIR)/vdr.pc),$(shell PKG_CONFIG_PATH="$$PKG_CONFIG_PATH:../../.." pkg-config --variable=$(1) vdr))
LIBDIR = $(call PKGCFG,libdir)
LOCDIR = $(call PKGCFG,locdir)
PLGCFG = $(call PKGCFG,plgcfg)
-include $(PLGCFG)
APIVERSION = $(call PKGCFG,apiversion)
CXXFLAGS = $(call PKGCFG,cxxflags)

# The directory that holds include/vdr/: the source tree, or the installed
# headers' prefix.
INCLUDEDIR = $(call PKGCFG,includedir)
HOSTDIR = $(if $(VDRDIR),$(VDRDIR),$(if $(INCLUDEDIR),$(INCLUDEDIR:%/include=%),/usr))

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
	  -DCMAKE_CXX_FLAGS="$(CXXFLAGS)" \
	  -DVDRDIR="$(HOSTDIR)" -DVDR_APIVERSION="$(APIVERSION)" \
	  -DLIBDIR="$(LIBDIR)" -DLOCDIR="$(LOCDIR)" \
	  -DVURAZIVARU_PLUGIN_STD="$(PLUGIN_STD)" \
	  -DVURAZIVARU_TESTS=OFF -DVURAZIVARU_BENCH=OFF $(CMAKEFLAGS)

plugin: $(BUILDDIR)/CMakeCache.txt
	$(CMAKE) --build $(BUILDDIR) --target $(PLUGIN) nulldev

i18n: $(BUILDDIR)/CMakeCache.txt
	$(CMAKE) --build $(BUILDDIR) --target i18n

install: install-lib install-i18n

install-lib: plugin
	install -D -m 644 $(BUILDDIR)/lib/libvdr-$(PLUGIN).so.$(APIVERSION) $(DESTDIR)$(LIBDIR)/libvdr-$(PLUGIN).so.$(APIVERSION)

install-i18n: i18n
	cd $(BUILDDIR)/locale && for mo in */LC_MESSAGES/vdr-$(PLUGIN).mo; do \
	  install -D -m 644 $$mo $(DESTDIR)$(LOCDIR)/$$mo || exit 1; \
	done

version:
	@echo $(VERSION)

clean:
	rm -rf $(BUILDDIR)
