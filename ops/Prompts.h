#pragma once

#include <QString>

struct NoNetworkAdvice;

// What an operation may put to the user.
class Prompts
{
public:
    virtual ~Prompts() = default;
    // A question with Yes, No and Cancel; true only for Yes.
    virtual bool confirm(const QString &question) = 0;
    // A plain message the user acknowledges.
    virtual void inform(const QString &message) = 0;
    // Why there is no Wi-Fi network name and what to do about it, with the
    // settings page where that is done if there is one; true when the user asks
    // to look again, having done it.
    virtual bool lookAgainForNetwork(const NoNetworkAdvice &advice) = 0;
};
