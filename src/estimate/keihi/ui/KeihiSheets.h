// The four expense sheets by name: the labour-rated, composite and unit job item's and the job
// summary's. Everything but the member entry is shared.
#pragma once

#include "estimate/keihi/ui/KeihiHiroiSheet.h"

class CBugakeKeihiSheet : public CKeihiHiroiSheet {
public:
    explicit CBugakeKeihiSheet(QWidget* parent = nullptr) : CKeihiHiroiSheet(KeihiMember::Bugake, parent) {}
};

class CFukugouKeihiSheet : public CKeihiHiroiSheet {
public:
    explicit CFukugouKeihiSheet(QWidget* parent = nullptr) : CKeihiHiroiSheet(KeihiMember::Fukugou, parent) {}
};

class CTantaiKeihiSheet : public CKeihiHiroiSheet {
public:
    explicit CTantaiKeihiSheet(QWidget* parent = nullptr) : CKeihiHiroiSheet(KeihiMember::Tantai, parent) {}
};

class CSoukatuKeihiSheet : public CKeihiHiroiSheet {
public:
    explicit CSoukatuKeihiSheet(QWidget* parent = nullptr) : CKeihiHiroiSheet(KeihiMember::Soukatu, parent) {}
};
