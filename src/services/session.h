#pragma once

// The signed-in session as screens see it; the cookie store stays behind it.
namespace session {

// Installs the request hooks on the shared client and tells whether a session token is stored.
// Throws when the cookie store cannot be read.
bool hasSession();

// Forgets the stored session. Throws when the cookie store cannot be written.
void signOut();

// Forgets a session the web service refused. It refuses that token anyway: a cookie store that
// cannot be written is only logged.
void forgetRefused();

} // namespace session
