#pragma once

#include <QString>

// The two questions an operation may put to the user.
class Prompts
{
public:
    virtual ~Prompts() = default;
    // A question with Yes, No and Cancel; true only for Yes.
    virtual bool confirm(const QString &question) = 0;
    // A plain message the user acknowledges.
    virtual void inform(const QString &message) = 0;
};
