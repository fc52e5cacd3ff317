// The stretches of the main road that live in files of their own.
#pragma once

#include <Phy88E1680/Connection.h>

#include <iosfwd>

// Starts section `number` of the example's output; the numbers follow main()'s order.
void heading(int number, const char* title);

// A chip tree with a stream adapter on an attribute-log output: every record a change puts on the
// output, decoded, and an entity made again from a creation record read back from the bytes.
void showRecords();
// Makes an entity again from each creation record that `in` holds next, and tells `os` what it
// made; a record of a type this process does not know is told as such.
void remakeFromCreationRecords(const Nax::Ptr<Nax::NboAttrLog::In>& in, std::ostream& os);

// A port configuration's change travels to a peer's copy and is applied there without echo.
void showPeer();

// A whole chip tree mounted on an output with little room, flushed to the end.
void showFlush();

// A generic client lists a chip's attributes, sets one by identifier and hears the change, adds,
// walks and removes directory members, and reads a jabber status.
void showGenericClient();

// A port status's link change written at once, owed while the output is full, then flushed.
void showStatus();

// Side B rebuilds side A's whole model from the bytes alone, then changes on both sides converge
// without echo; tells `os` both trees and answers whether they converged.
bool showMount(std::ostream& os);
