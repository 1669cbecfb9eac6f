#pragma once

// Handing a message to the user's mail client through xdg-email: the client's compose window
// opens with the subject, body and attachments filled in, and the user completes and sends it.

#include <QString>
#include <QStringList>

// Opens a new message with subject, body, the recipient when it is not blank, and each file
// attached. Returns when xdg-email does (for most clients, when the compose window is handed
// over); false when xdg-email is missing or reports that no mail client answered.
bool SendMail(const QString& subject, const QString& body, const QString& recipient,
              const QStringList& file_names);

// SendMail with file_name as the one attachment when that file exists, none otherwise.
bool SendMailWithFile(const QString& subject, const QString& body, const QString& recipient,
                      const QString& file_name);
