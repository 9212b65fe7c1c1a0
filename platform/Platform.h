#pragma once
// Layer marker: every call into Linux (files and locks, inotify, sockets, ALSA,
// processes, SG_IO, thread priorities) lives in this folder behind small interfaces.
