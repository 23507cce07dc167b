// Embedded pictures are looked up here.
