#pragma once
// The plain rows both Sources sections share: "None", and the body font.

#include <memory>
#include <string>

#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"

// The light grey "None" row of an empty section.
std::shared_ptr<ui::TableViewCell> VLSourcesNoneCell(ui::TableView& table);
// The loading row of a section.
std::shared_ptr<ui::TableViewCell> VLSourcesSpinnerCell(ui::TableView& table);
// A default-style cell dequeued by identifier, or made.
std::shared_ptr<ui::TableViewCell> VLSourcesPlainCell(ui::TableView& table,
                                                      const std::string& identifier);
