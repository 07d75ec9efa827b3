# SPDX-License-Identifier: GPL-2.0-or-later
# The plugin built as every VDR plugin is built:
#
#   make                      the plugin and its message catalogues; for a
#                             VDR source tree before 1.7.35, also a copy of
#                             the library in its LIBDIR, as its make plugins
#                             expects
#   make install DESTDIR=...  into the host's plugin and locale directories
#   make uninstall DESTDIR=... removes what make install put there
#   make i18n                 po/vurazivaru.pot from the sources, the .po
#                             files merged with it, and the catalogues
#   make dist                 vdr-vurazivaru-VERSION.tgz of the tracked sources
#   make nulldev              the tests' output device (never installed)
#   make clean                removes what make built
#
# The host is the VDR source tree this directory stands in as its
# PLUGINS/src/vurazivaru, where its make plugins builds the plugin; else the
# VDR that `pkg-config vdr` finds; or with VDRDIR=DIR the VDR source tree DIR
# (its vdr.pc, or for an older VDR its config.h and Make.config). The
# project's CMake build does the work underneath, in BUILDDIR; developers use
# CMake directly (see README.md).

PLUGIN = vurazivaru

# The version, written once in the plugin's source.
VERSION = $(shell grep 'static const char \*VERSION *=' plugin/$(PLUGIN).cpp | awk '{ print $$6 }' | sed -e 's/[";]//g')

# The host: an installed VDR or a source tree with a pkg-config file (VDR
# 1.7 and later) gives its variables through pkg-config; an older source
# tree gives its APIVERSION in config.h and its compiler options in
# Make.config, as VDR's plugins of that age read them. scripts/vdr-host
# reads them, for this Makefile and the CMake build alike; a host that is
# not there stops make with its one line.
#
# VDRDIR=/usr/include/vdr (the installed headers, as Debian's vdr-newplugin
# suggests) is the installed VDR: pkg-config gives its variables.
#
# Standing in a VDR source tree (../../.. holds its config.h, and its
# Make.config or vdr.pc), with no VDRDIR given, that tree is the host, as in
# VDR's plugin template, whatever VDR is installed too.
ifeq ($(origin VDRDIR),undefined)
ifneq ($(wildcard ../../../config.h),)
ifneq ($(wildcard ../../../Make.config ../../../vdr.pc),)
VDRDIR := $(abspath ../../..)
endif
endif
endif
HOSTERROR := $(shell scripts/vdr-host $(VDRDIR) apiversion 2>&1 >/dev/null)
ifneq ($(HOSTERROR),)
$(error $(wordlist 2,999,$(HOSTERROR)))
endif
HOST = $(shell scripts/vdr-host $(VDRDIR) $(1))
APIVERSION := $(call HOST,apiversion)
LIBDIR := $(call HOST,libdir)
LOCDIR := $(call HOST,locdir)
PLGCFG := $(call HOST,plgcfg)
# The host's compiler and its options, unless given (make CXX=...
# CXXFLAGS=...) or set by its plugins' configuration file, as in VDR's
# plugin template.
HOSTCXX := $(call HOST,cxx)
ifneq ($(HOSTCXX),)
CXX := $(HOSTCXX)
endif
CXXFLAGS := $(call HOST,cxxflags)
ifneq ($(PLGCFG),)
-include $(PLGCFG)
endif
HOSTFLAGS := $(CXXFLAGS) $(call HOST,defines)
# The directory that holds include/vdr/: the source tree, or the installed
# headers' prefix.
HOSTDIR := $(call HOST,hostdir)
# The host's source tree, or none for an installed VDR.
HOSTTREE := $(call HOST,tree)

# SINCE VERSION: yes when the host's APIVERSION is VERSION or later.
SINCE = $(shell [ "$$(printf '%s\n' $(1) '$(APIVERSION)' | sort -V | head -n 1)" = $(1) ] && echo yes)
# Hosts from 1.5.7 on translate with gettext: they get the message
# catalogues, and the tests' output device is built for them.
GETTEXT = $(call SINCE,1.5.7)
# A source tree before 1.7.35 loads its plugins from the LIBDIR its plugins'
# make all copies them to (PLUGINS/lib unless its Make.config says
# otherwise), as its make plugins runs them; later VDRs and installed ones
# get the library by make install.
TOLIBDIR = $(if $(HOSTTREE),$(if $(call SINCE,1.7.35),,yes))

# The language standard of the plugin's code: by default the compiler's own,
# as VDR and its plugins are built (PLUGIN_STD=c++03 builds it as for a box).
PLUGIN_STD ?=

BUILDDIR ?= build-vdr
CMAKE ?= cmake

ifeq ($(APIVERSION),)
$(error no VDR found: install vdr-dev (pkg-config vdr), or give VDRDIR=a VDR source tree)
endif
ifeq ($(shell command -v $(CMAKE)),)
$(error $(CMAKE) not found: install cmake, which builds the plugin underneath)
endif

# Everything the configuration is made from, beside the preset "vdr" of
# CMakePresets.json: when any of it changes, the next make configures
# BUILDDIR afresh.
CMAKEARGS = --preset vdr \
  -DCMAKE_CXX_COMPILER="$(CXX)" -DCMAKE_CXX_FLAGS="$(HOSTFLAGS)" \
  -DVDRDIR="$(HOSTDIR)" -DVDR_APIVERSION="$(APIVERSION)" \
  -DLIBDIR="$(LIBDIR)" -DLOCDIR="$(LOCDIR)" \
  -DVURAZIVARU_PLUGIN_STD="$(PLUGIN_STD)" $(CMAKEFLAGS)

# The translations' sources, template and catalogues of VDR's plugin
# template: po/PLUGIN.pot from the texts of the sources, po/LANG.po merged.
I18Npot = po/$(PLUGIN).pot
I18Npo = $(wildcard po/*.po)
I18Nsrcs = $(wildcard settings/*.cpp plugin/*.cpp session/*.cpp setup/*.cpp)

# The archive of make dist, named as VDR's plugins name theirs.
ARCHIVE = $(PLUGIN)-$(VERSION)
PACKAGE = vdr-$(ARCHIVE)

.PHONY: all plugin catalogues i18n nulldev install install-lib install-i18n uninstall dist clean version FORCE

all: plugin catalogues
ifeq ($(TOLIBDIR),yes)
	@mkdir -p $(LIBDIR)
	cp --remove-destination $(BUILDDIR)/lib/libvdr-$(PLUGIN).so.$(APIVERSION) $(LIBDIR)/libvdr-$(PLUGIN).so.$(APIVERSION)
endif

# The options of the last configuration; rewritten only when they change.
$(BUILDDIR)/make-options: FORCE
	@mkdir -p $(BUILDDIR)
	@echo '$(CMAKE) $(CMAKEARGS)' | cmp -s - $@ || echo '$(CMAKE) $(CMAKEARGS)' >$@

# Configured afresh, without the cache of other options (compiler, probes).
$(BUILDDIR)/CMakeCache.txt: $(BUILDDIR)/make-options
	rm -rf $(BUILDDIR)/CMakeCache.txt $(BUILDDIR)/CMakeFiles
	$(CMAKE) -S . -B $(BUILDDIR) $(CMAKEARGS)

# The builds run make underneath: "+" hands them the caller's -j and jobserver.
plugin: $(BUILDDIR)/CMakeCache.txt
	+$(CMAKE) --build $(BUILDDIR) --target $(PLUGIN)

# The targets CMake has only for a VDR of APIVERSION 1.5.7 or later: the
# CMake target each builds, and what it says for an older VDR instead.
catalogues: GETTEXT_TARGET = i18n
catalogues: WITHOUT_GETTEXT = a VDR of APIVERSION $(APIVERSION) translates from the plugin's phrase table: no message catalogues
nulldev: GETTEXT_TARGET = nulldev
nulldev: WITHOUT_GETTEXT = the tests' output device is built for a VDR of APIVERSION 1.5.7 or later, not $(APIVERSION)
catalogues nulldev: $(BUILDDIR)/CMakeCache.txt
ifeq ($(GETTEXT),yes)
	+$(CMAKE) --build $(BUILDDIR) --target $(GETTEXT_TARGET)
else
	@echo "$(WITHOUT_GETTEXT)"
endif

# The template po/PLUGIN.pot is rewritten only when its texts change, not
# for its date alone.
$(I18Npot): FORCE
	@mkdir -p $(BUILDDIR)
	xgettext -C -cTRANSLATORS --no-wrap --no-location -ktrVZ -ktrNOOP --from-code=UTF-8 \
	  --package-name=vdr-$(PLUGIN) --package-version=$(VERSION) --msgid-bugs-address='<vurazivaru@localhost>' \
	  -o $(BUILDDIR)/$(PLUGIN).pot $(I18Nsrcs)
	@grep -v '^"POT-Creation-Date:' $(BUILDDIR)/$(PLUGIN).pot >$(BUILDDIR)/pot.new; \
	 if [ -f $@ ]; then grep -v '^"POT-Creation-Date:' $@ >$(BUILDDIR)/pot.old; else : >$(BUILDDIR)/pot.old; fi; \
	 cmp -s $(BUILDDIR)/pot.new $(BUILDDIR)/pot.old || cp $(BUILDDIR)/$(PLUGIN).pot $@; \
	 rm -f $(BUILDDIR)/pot.new $(BUILDDIR)/pot.old

i18n: $(I18Npot)
	for po in $(I18Npo); do \
	  msgmerge -U --no-wrap --no-location --backup=none -q -N $$po $(I18Npot) || exit 1; \
	done
	$(MAKE) catalogues

dist:
	@rm -rf $(BUILDDIR)/$(ARCHIVE) && mkdir -p $(BUILDDIR)/$(ARCHIVE)
	@if [ -d .git ] || git rev-parse --git-dir >/dev/null 2>&1; then \
	  git ls-files -z | xargs -0 cp --parents -t $(BUILDDIR)/$(ARCHIVE); \
	else \
	  tar -c --exclude='./build*' --exclude='./$(PACKAGE).tgz' . | tar -x -C $(BUILDDIR)/$(ARCHIVE); \
	fi
	@tar -czf $(PACKAGE).tgz -C $(BUILDDIR) $(ARCHIVE)
	@rm -rf $(BUILDDIR)/$(ARCHIVE)
	@echo "Distribution package created as $(PACKAGE).tgz"

install: install-lib install-i18n

install-lib: plugin
	install -D -m 644 $(BUILDDIR)/lib/libvdr-$(PLUGIN).so.$(APIVERSION) $(DESTDIR)$(LIBDIR)/libvdr-$(PLUGIN).so.$(APIVERSION)

install-i18n: i18n
ifeq ($(GETTEXT),yes)
	cd $(BUILDDIR)/locale && for mo in */LC_MESSAGES/vdr-$(PLUGIN).mo; do \
	  install -D -m 644 $$mo $(DESTDIR)$(LOCDIR)/$$mo || exit 1; \
	done
endif

# What install put in place: the library and one catalogue per language of
# po/. The plugin's directory in the host's configuration is the host's, made
# by it, and may hold a running session's note: it is named, not removed.
uninstall:
	rm -f $(DESTDIR)$(LIBDIR)/libvdr-$(PLUGIN).so.$(APIVERSION)
ifeq ($(GETTEXT),yes)
	for po in po/*.po; do \
	  rm -f $(DESTDIR)$(LOCDIR)/$$(basename $$po .po)/LC_MESSAGES/vdr-$(PLUGIN).mo || exit 1; \
	done
endif
	@echo "make uninstall leaves the plugin's directory in VDR's configuration (CONFIG/plugins/$(PLUGIN)/, in Debian's VDR /var/lib/vdr/plugins/$(PLUGIN)/), which holds a running session's note: remove it when no VDR runs the plugin"

version:
	@echo $(VERSION)

clean:
	rm -rf $(BUILDDIR)
