// The PortMidi driver lives here (the only file that includes portmidi.h).
