// Rows of the lists that images are drawn for, so that a sheet's grid and
// the list that names it never disagree.
#pragma once

#include <vector>

struct ExpressionRow
{
    int id;
    int iState;
    int xCount, yCount, sumCount;
    int repeat;
    const char* dely; // written as it stands
    const char* pic;  // sheet under GameCommon/Chat/SelfExpression/
    const char* smalPic;
    unsigned hue; // 0xRRGGBB of the face
};

struct FunnyRow
{
    int id;
    int iState;
    int flyTime, flyAction, flyAngleSpeed;
    int xCount, yCount, sumCount, repeat;
    const char* dely;
    const char* smalPic1;
    const char* smalPic2;
    const char* picFly;
    const char* picAction;
    unsigned hue;
};

struct GoodsRow
{
    int id;
    const char* picture; // under Common/Bag/
    const char* name;    // GBK
    unsigned hue;
};

const std::vector<ExpressionRow>& Expressions();
const std::vector<FunnyRow>& FunnyExpressions();
const std::vector<GoodsRow>& Goods();

// Folder of the funny-expression pictures: the list names files only and the
// library loads none of them, so the example game keeps them here.
extern const char kFunnyFolder[];
