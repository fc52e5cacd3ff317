// The stretches of the main road that live in files of their own.
#pragma once

void showPeer(); // a port configuration's change travels to a peer's copy and is applied there
