<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AlignDialogs</name>
    <message>
        <location filename="../src/kartovo/designer/AlignDialogs.cpp" line="+114"/>
        <source>确定</source>
        <translation>Ok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CalibrationDialog</name>
    <message>
        <location filename="../src/kartovo/printing/PrinterSettings_U.cpp" line="+194"/>
        <source>打印机校准 - %1</source>
        <translation>Printer Calibration - %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>（没有打印机）</source>
        <translation>(no printer)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>向右偏移（毫米）：</source>
        <translation>Shift right (mm):</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>向下偏移（毫米）：</source>
        <translation>Shift down (mm):</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>横向比例（%）：</source>
        <translation>Horizontal scale (%):</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>纵向比例（%）：</source>
        <translation>Vertical scale (%):</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>打印测试页</source>
        <translation>Print Test Sheet</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>无法在打印机 &quot;%1&quot; 上打印测试页。</source>
        <translation>Cannot print the test sheet on the printer &quot;%1&quot;.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>校准测试页</source>
        <translation>Calibration test sheet</translation>
    </message>
</context>
<context>
    <name>CardImaging</name>
    <message>
        <location filename="../src/core/output/CardImaging.cpp" line="+40"/>
        <source>页面“%1”为 %2 × %3 像素，无法生成图片：每边应为 1 到 %4 像素，且总共不超过 %5 万像素。</source>
        <translation>Page &quot;%1&quot; is %2 × %3 pixels and cannot be rendered: each side must be 1 to %4 pixels and the whole page at most %5 × 10,000 pixels.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>页面“%1”为 %2 × %3 像素，内存不足，无法生成图片。</source>
        <translation>Page &quot;%1&quot; is %2 × %3 pixels; there is not enough memory to render it.</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>无法把 %1 × %2 像素的证件编码为 %3 图片。</source>
        <translation>Cannot encode the %1 × %2 pixel card as a %3 picture.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>图片数据为空</source>
        <translation>The picture data is empty</translation>
    </message>
</context>
<context>
    <name>CardPicture</name>
    <message>
        <location filename="../src/core/photo/PhotoDecode.cpp" line="+164"/>
        <source>图片数据为空。</source>
        <translation>The picture data is empty.</translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+132"/>
        <source>JPEG 数据已损坏</source>
        <translation>the JPEG data is damaged</translation>
    </message>
    <message>
        <location line="-117"/>
        <source>图片太大（%1 × %2 像素），无法读取。</source>
        <translation>The picture is too large to read (%1 × %2 pixels).</translation>
    </message>
    <message>
        <location line="-15"/>
        <location line="+10"/>
        <location line="+122"/>
        <location line="+18"/>
        <source>无法识别的图片格式：%1</source>
        <translation>Unrecognised picture format: %1</translation>
    </message>
    <message>
        <location filename="../src/core/document/CardPicture.cpp" line="+110"/>
        <source>无法读取图片文件 &quot;%1&quot;：文件超过 %2 MB。</source>
        <translation>Cannot read the picture file &quot;%1&quot;: the file is larger than %2 MB.</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+4"/>
        <source>无法读取图片文件 &quot;%1&quot;：%2</source>
        <translation>Cannot read the picture file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>不是可识别的图片。</source>
        <translation>Not a recognised picture.</translation>
    </message>
</context>
<context>
    <name>CardSizeBox</name>
    <message>
        <location filename="../src/kartovo/pages/CardSizeBox.cpp" line="+15"/>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
</context>
<context>
    <name>CardSizes</name>
    <message>
        <location filename="../src/core/document/CardSizes.cpp" line="+13"/>
        <source>ID-1 / CR80 证卡（85.6 × 54 毫米）</source>
        <translation>ID-1 / CR80 card (85.6 × 54 mm)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>CR79 证卡（83.9 × 51 毫米）</source>
        <translation>CR79 card (83.9 × 51 mm)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A6 胸卡（105 × 148 毫米）</source>
        <translation>A6 badge (105 × 148 mm)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A4 证书（297 × 210 毫米）</source>
        <translation>A4 certificate (297 × 210 mm)</translation>
    </message>
</context>
<context>
    <name>ClientDataSet</name>
    <message>
        <location filename="../src/core/store/ClientDataSet.cpp" line="+51"/>
        <location line="+317"/>
        <location line="+15"/>
        <source>&apos;%1&apos; 不是有效的整数值</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
    <message>
        <location line="-317"/>
        <location line="+328"/>
        <location line="+6"/>
        <source>&apos;%1&apos; 不是有效的浮点数值</source>
        <translation>&apos;%1&apos; is not a valid floating-point value</translation>
    </message>
    <message>
        <location line="-308"/>
        <location line="+11"/>
        <source>数据集已打开，不能修改字段定义</source>
        <translation>The dataset is open; its field definitions cannot be changed</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>字段名不能为空</source>
        <translation>A field name cannot be empty</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>字段名重复: %1</source>
        <translation>Duplicate field name: %1</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>缺少字段定义，无法创建数据集</source>
        <translation>No field definitions; cannot create the dataset</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>缺少字段定义，无法打开数据集</source>
        <translation>No field definitions; cannot open the dataset</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>数据集未打开</source>
        <translation>The dataset is not open</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>字段序号越界: %1</source>
        <translation>Field index out of range: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+174"/>
        <source>未找到字段 &apos;%1&apos;</source>
        <translation>Field &apos;%1&apos; not found</translation>
    </message>
    <message>
        <location line="-46"/>
        <source>字段 &apos;%1&apos; 必须有值</source>
        <translation>Field &apos;%1&apos; must have a value</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>数据集为空，无法删除</source>
        <translation>The dataset is empty; nothing to delete</translation>
    </message>
    <message>
        <location filename="../src/core/store/DataSetCodec.cpp" line="+290"/>
        <source>保存数据集失败：%1</source>
        <translation>Saving the dataset failed: %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>数据流</source>
        <translation>data stream</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>无法读取数据集 %1：%2</source>
        <translation>Cannot read the dataset %1: %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>文件为空</source>
        <translation>The file is empty</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+10"/>
        <location line="+6"/>
        <location line="+4"/>
        <source>不是本系统的数据集文件</source>
        <translation>Not a dataset file of this system</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>缺少格式版本</source>
        <translation>The format version is missing</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>不支持的格式版本 %1</source>
        <translation>Unsupported format version %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>字段定义不完整</source>
        <translation>Incomplete field definitions</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>字段定义损坏</source>
        <translation>Damaged field definitions</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>没有字段定义</source>
        <translation>No field definitions</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>文件已损坏或不完整（%1）</source>
        <translation>The file is damaged or incomplete (%1)</translation>
    </message>
</context>
<context>
    <name>ContentStream</name>
    <message>
        <location filename="../src/core/document/ContentStream.cpp" line="+40"/>
        <source>页面内容已损坏，无法读取（%1）。</source>
        <translation>The page content is damaged and cannot be read (%1).</translation>
    </message>
    <message>
        <location line="+307"/>
        <source>属性 %1 的值无效</source>
        <translation>Invalid value of property %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>对象不是映射</source>
        <translation>An object is not a map</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>页面内容含有未知的对象类型“%1”。</source>
        <translation>The page content holds an unknown object type &quot;%1&quot;.</translation>
    </message>
    <message>
        <location line="+107"/>
        <source>数据为空</source>
        <translation>The data is empty</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>数据末尾有多余内容</source>
        <translation>Extra content after the end of the data</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+3"/>
        <source>不是页面内容数据</source>
        <translation>Not page content data</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>缺少格式版本</source>
        <translation>The format version is missing</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>页面内容的格式版本 %1 较新，本程序无法读取。</source>
        <translation>The page content is in the newer format version %1, which this program cannot read.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>对象列表无效</source>
        <translation>Invalid object list</translation>
    </message>
    <message>
        <location line="-202"/>
        <source>属性 %1 的比较方式“%2”无效</source>
        <translation>property %1 has an unknown comparison &quot;%2&quot;</translation>
    </message>
</context>
<context>
    <name>Database</name>
    <message>
        <location filename="../src/core/data/DatabaseConnection.cpp" line="+88"/>
        <source>请输入连接名称。</source>
        <translation>Enter a name for the connection.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>连接名称“%1”不能使用：最多 60 个字符，不能有控制字符。</source>
        <translation>The connection name &quot;%1&quot; cannot be used: at most 60 characters, no control characters.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>连接“%1”：不支持的数据库驱动“%2”。</source>
        <translation>Connection &quot;%1&quot;: the database driver &quot;%2&quot; is not supported.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>连接“%1”：端口应为 0 到 65535 之间的整数。</source>
        <translation>Connection &quot;%1&quot;: the port must be a whole number from 0 to 65535.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>连接“%1”：请选择数据库文件。</source>
        <translation>Connection &quot;%1&quot;: choose the database file.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>连接“%1”：请输入数据库名称。</source>
        <translation>Connection &quot;%1&quot;: enter the database name.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>连接“%1”：主机、数据库和用户名中不能有控制字符。</source>
        <translation>Connection &quot;%1&quot;: host, database and user name cannot hold control characters.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>连接“%1”：数据源中不能写密码（PWD=...）；密码在每次导入时输入，或由 ODBC 数据源自己保存。</source>
        <translation>Connection &quot;%1&quot;: the data source cannot hold a password (PWD=...); the password is typed at each import, or kept by the ODBC data source itself.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>数据库连接文件“%1”已损坏。</source>
        <translation>The database connections file &quot;%1&quot; is damaged.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>已有名为“%1”的连接。</source>
        <translation>There is already a connection named &quot;%1&quot;.</translation>
    </message>
    <message>
        <location filename="../src/core/data/DatabaseImport.cpp" line="+79"/>
        <source>%1：列“%2”是二进制数据（照片），请选择存放照片的文件夹。</source>
        <translation>%1: column &quot;%2&quot; holds binary data (photos); choose a folder for the photos.</translation>
    </message>
    <message>
        <location line="+256"/>
        <source>%1的结果中没有列“%2”（照片命名列）。</source>
        <translation>The result of %1 has no column &quot;%2&quot; (the column that names the photos).</translation>
    </message>
    <message>
        <location line="-248"/>
        <source>%1：第 %2 行的列“%3”不是可读的图片。</source>
        <translation>%1: column &quot;%3&quot; of row %2 is not a readable picture.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>%1：字段“%2”不能接受值“%3”，导入已取消，没有写入任何数据。</source>
        <translation>%1: field &quot;%2&quot; cannot take the value &quot;%3&quot;; the import was cancelled and nothing was written.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>第 %1 行</source>
        <translation>Row %1</translation>
    </message>
    <message>
        <location line="+84"/>
        <source>无法创建照片文件夹“%1”。</source>
        <translation>Cannot create the photo folder &quot;%1&quot;.</translation>
    </message>
    <message>
        <location line="+85"/>
        <location filename="../src/core/data/DatabaseSource.cpp" line="+385"/>
        <location line="+41"/>
        <location line="+12"/>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>请选择绑定字段！</source>
        <translation>Please choose the fields to bind!</translation>
    </message>
    <message>
        <location line="+24"/>
        <location line="+15"/>
        <source>从%1导入失败：%2</source>
        <translation>Import from %1 failed: %2</translation>
    </message>
    <message>
        <location filename="../src/core/data/DatabaseSource.cpp" line="-383"/>
        <source>数据库连接“%1”</source>
        <translation>database connection &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+130"/>
        <source>数据库连接“%1”的表或视图“%2”</source>
        <translation>table or view &quot;%2&quot; of database connection &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>数据库连接“%1”的查询</source>
        <translation>the query of database connection &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>请输入 SELECT 查询。</source>
        <translation>Enter a SELECT query.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>查询中只能有一条语句：分号只能出现在末尾（字符串和注释中也不能有）。</source>
        <translation>The query may hold one statement only: a semicolon may stand only at its end (not in strings or comments either).</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>查询不能把结果写入服务器上的文件（INTO OUTFILE / DUMPFILE），也不能含有可执行注释（/*! … */）。</source>
        <translation>A query may not write its result into a file on the server (INTO OUTFILE / DUMPFILE), nor contain executable comments (/*! … */).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>只能执行 SELECT 查询（可以 WITH 开头）；导入不会修改数据库。</source>
        <translation>Only a SELECT query can be run (it may start with WITH); an import never changes the database.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>请选择表或视图，或输入 SELECT 查询。</source>
        <translation>Choose a table or view, or enter a SELECT query.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>最多行数应为 1 到 %1 之间的整数。</source>
        <translation>The row limit must be a whole number from 1 to %1.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>时间上限应为 1 到 %1 秒之间的整数。</source>
        <translation>The time limit must be a whole number of seconds from 1 to %1.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>%1：没有 %2 的数据库驱动，请安装软件包 %3。</source>
        <translation>%1: there is no database driver for %2; install the package %3.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1：找不到数据库文件“%2”。</source>
        <translation>%1: the database file &quot;%2&quot; cannot be found.</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>无法打开%1：用户名或密码不正确。
%2</source>
        <translation>Cannot open %1: the user name or password is wrong.
%2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>无法打开%1：%2</source>
        <translation>Cannot open %1: %2</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>%1中没有表或视图“%2”（也许已被删除或改名）。</source>
        <translation>%1 has no table or view &quot;%2&quot; (it may have been dropped or renamed).</translation>
    </message>
    <message>
        <location line="+48"/>
        <location filename="../src/core/data/DatabaseSourcePostgres.cpp" line="+248"/>
        <location line="+30"/>
        <source>%1超过了时间上限，已停止。</source>
        <translation>%1 went past the time limit and was stopped.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1想要修改数据库，已被拒绝：导入只读取数据。
%2</source>
        <translation>%1 tried to change the database and was refused: an import only reads.
%2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>与%1的连接已断开：%2</source>
        <translation>The connection to %1 was lost: %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1执行失败：%2</source>
        <translation>%1 failed: %2</translation>
    </message>
    <message>
        <location line="+106"/>
        <location filename="../src/core/data/DatabaseSourcePostgres.cpp" line="-11"/>
        <source>%1的结果超过 %2 行的上限；请缩小查询范围或提高上限。</source>
        <translation>The result of %1 has more rows than the limit of %2; narrow the query or raise the limit.</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>%1：第 %2 行的列“%3”是无法导入的类型（%4）。</source>
        <translation>%1: column &quot;%3&quot; of row %2 is of a type that cannot be imported (%4).</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <location filename="../src/widgets/DialogButtons.cpp" line="+10"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FaceFinder</name>
    <message>
        <location filename="../src/core/photo/FaceFinder.cpp" line="+163"/>
        <source>找不到人脸检测数据（Debian 软件包 opencv-data 的 haarcascade_frontalface_alt2.xml）</source>
        <translation>The face detection data cannot be found (haarcascade_frontalface_alt2.xml of the Debian package opencv-data)</translation>
    </message>
</context>
<context>
    <name>GuardedApplication</name>
    <message>
        <location filename="../src/widgets/GuardedApplication.cpp" line="+36"/>
        <source>命令因未知的错误而中止。</source>
        <translation>The command stopped because of an unknown error.</translation>
    </message>
</context>
<context>
    <name>Import</name>
    <message>
        <location filename="../src/core/data/ImportEngine.cpp" line="+61"/>
        <source>%1：字段“%2”不能接受值“%3”，导入已取消，没有写入任何数据。</source>
        <translation>%1: field &quot;%2&quot; cannot take the value &quot;%3&quot;; the import was cancelled and nothing was written.</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>数据表中没有字段“%1”。</source>
        <translation>The table has no field &quot;%1&quot;.</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>文件“%1”</source>
        <translation>File &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>无法记录照片中是否有人脸：%1</source>
        <translation>Cannot record whether the photos show a face: %1</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>工作表“%1”中没有列“%2”。</source>
        <translation>Sheet &quot;%1&quot; has no column &quot;%2&quot;.</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>第 %1 行</source>
        <translation>Row %1</translation>
    </message>
</context>
<context>
    <name>InputBoxes</name>
    <message>
        <location filename="../src/tabulix/InputBoxes.cpp" line="+56"/>
        <location line="+23"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="-23"/>
        <location line="+23"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>InsertDefaults</name>
    <message>
        <location filename="../src/core/document/InsertDefaults.cpp" line="+53"/>
        <source>新建文本</source>
        <translation>New text</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <location filename="../src/i18n/Language.cpp" line="+136"/>
        <source>未知的界面语言“%1”：可用 en（英文）或 zh_CN（中文）。</source>
        <translation>Unknown interface language &quot;%1&quot;: use en (English) or zh_CN (Chinese).</translation>
    </message>
</context>
<context>
    <name>NameChecks</name>
    <message>
        <location filename="../src/core/common/NameChecks.cpp" line="+31"/>
        <source>字段名不能为空！</source>
        <translation>A field name cannot be empty!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>字段名“%1”超过%2个字节（一个汉字算两个字节）</source>
        <translation>Field name &quot;%1&quot; is longer than %2 bytes (a Chinese character counts as two bytes)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>字段名“%1”无效：不能含有路径分隔符、“..”或控制字符</source>
        <translation>Field name &quot;%1&quot; is invalid: it cannot contain a path separator, &quot;..&quot; or control characters</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>已存在相同的字段名称：“%1”与“%2”</source>
        <translation>The same field name exists twice: &quot;%1&quot; and &quot;%2&quot;</translation>
    </message>
</context>
<context>
    <name>NumberText</name>
    <message>
        <location filename="../src/core/common/NumberText.cpp" line="+56"/>
        <source>“%1”不能为空，请输入一个数值！</source>
        <translation>&quot;%1&quot; cannot be empty; please enter a number!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>“%1”不是有效的数值：“%2”，请重新输入！</source>
        <translation>&quot;%1&quot; is not a valid number: &quot;%2&quot;; please enter it again!</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>“%1”必须是整数，请重新输入！</source>
        <translation>&quot;%1&quot; must be a whole number; please enter it again!</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>“%1”必须大于 %2 且不大于 %3，请重新输入！</source>
        <translation>&quot;%1&quot; must be greater than %2 and not greater than %3; please enter it again!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>“%1”必须在 %2 到 %3 之间，请重新输入！</source>
        <translation>&quot;%1&quot; must be from %2 to %3; please enter it again!</translation>
    </message>
</context>
<context>
    <name>ObjectConditions</name>
    <message>
        <location filename="../src/core/document/ObjectConditions.cpp" line="+103"/>
        <source>显示条件有值“%1”，但没有字段</source>
        <translation>the show condition has the value &quot;%1&quot; but no field</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>显示条件“%1 %2”缺少比较的值</source>
        <translation>the show condition &quot;%1 %2&quot; has no value to compare with</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>显示条件“in”的值“%1”中有空的一项（各值用“|”分开）</source>
        <translation>the value &quot;%1&quot; of the show condition &quot;in&quot; has an empty entry (the values are separated by &quot;|&quot;)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>图片映射有条目，但没有字段</source>
        <translation>the picture map has entries but no field</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>图片映射（字段“%1”）没有条目</source>
        <translation>the picture map (field &quot;%1&quot;) has no entries</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>图片映射中值“%1”没有图片文件</source>
        <translation>the value &quot;%1&quot; of the picture map has no picture file</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>颜色映射有条目，但没有字段</source>
        <translation>the colour map has entries but no field</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>颜色映射（字段“%1”）没有条目</source>
        <translation>the colour map (field &quot;%1&quot;) has no entries</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>组合内容：%1</source>
        <translation>composed content: %1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>最小字号 %1 不在 0 到 1000 之间</source>
        <translation>the smallest font size %1 is not between 0 and 1000</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>最多行数 %1 不在 0 到 1000 之间</source>
        <translation>the most lines %1 is not between 0 and 1000</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>对象“%1”：%2</source>
        <translation>object &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>PageView</name>
    <message>
        <location filename="../src/kartovo/designer/PageView.cpp" line="+59"/>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>图片</source>
        <translation>Picture</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>条码</source>
        <translation>Barcode</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>直线</source>
        <translation>Line</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>圆角矩形</source>
        <translation>Rounded Rectangle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>椭圆</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>圆形</source>
        <translation>Circle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>矩形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>【%1】</source>
        <translation>[%1]</translation>
    </message>
</context>
<context>
    <name>PageZoom</name>
    <message>
        <location filename="../src/kartovo/designer/PageZoom.cpp" line="+13"/>
        <source>5%</source>
        <translation>5%</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>10%</source>
        <translation>10%</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>20%</source>
        <translation>20%</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>50%</source>
        <translation>50%</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>80%</source>
        <translation>80%</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>默认大小</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>140%</source>
        <translation>140%</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>170%</source>
        <translation>170%</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>200%</source>
        <translation>200%</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>400%</source>
        <translation>400%</translation>
    </message>
</context>
<context>
    <name>PdfFile</name>
    <message>
        <location filename="../src/core/output/PdfFile.cpp" line="+38"/>
        <location filename="../src/core/output/ReportBuild.cpp" line="+311"/>
        <source>无法写入 PDF 文件 &quot;%1&quot;：%2</source>
        <translation>Cannot write the PDF file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="+198"/>
        <source>文件夹 &quot;%1&quot; 不存在</source>
        <translation>Folder &quot;%1&quot; does not exist</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>文件是只读的</source>
        <translation>the file is read-only</translation>
    </message>
    <message>
        <location line="+82"/>
        <source>文件不完整（%1 字节，应为 %2 字节）</source>
        <translation>The file is incomplete (%1 bytes, expected %2 bytes)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>文件不完整</source>
        <translation>The file is incomplete</translation>
    </message>
    <message>
        <location filename="../src/core/output/ReportBuild.cpp" line="+1"/>
        <source>打印没有完成</source>
        <translation>the print did not complete</translation>
    </message>
</context>
<context>
    <name>PictureExport</name>
    <message>
        <location filename="../src/core/output/PictureExport.cpp" line="+88"/>
        <source>存放路径不能为空！</source>
        <translation>The output folder cannot be empty!</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>页面“%1”无法读取：%2</source>
        <translation>Page &quot;%1&quot; cannot be read: %2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>未找到字段 &apos;%1&apos;</source>
        <translation>Field &apos;%1&apos; not found</translation>
    </message>
    <message>
        <location line="+109"/>
        <source>无法生成图片 &quot;%1&quot;：%2</source>
        <translation>Cannot create the picture &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>无法创建文件夹 &quot;%1&quot;</source>
        <translation>Cannot create the folder &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="-109"/>
        <source>数据表“%1”没有份数字段“%2”。</source>
        <translation>The table &quot;%1&quot; has no copies field &quot;%2&quot;.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>“接续上次编号”要把编号记在模板旁边：请先保存模板。</source>
        <translation>&quot;Continue numbering&quot; keeps the numbers beside the template: please save the template first.</translation>
    </message>
</context>
<context>
    <name>PrintCheck</name>
    <message>
        <location filename="../src/core/output/PrintCheck.cpp" line="+44"/>
        <source>图片文件不存在：%1</source>
        <translation>The picture file does not exist: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>无法读取图片文件 %1：%2</source>
        <translation>Cannot read the picture file %1: %2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>无法读取图片文件 %1：不是可识别的图片</source>
        <translation>Cannot read the picture file %1: not a recognised picture</translation>
    </message>
    <message>
        <location line="+81"/>
        <source>文字超出对象：需要 %1 × %2 像素，对象为 %3 × %4 像素</source>
        <translation>The text does not fit its object: it needs %1 × %2 pixels, the object is %3 × %4 pixels</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>文字超出页面：需要 %1 × %2 像素</source>
        <translation>The text runs off the page: it needs %1 × %2 pixels</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>条码无法编码：%1</source>
        <translation>The barcode cannot be encoded: %1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>条码超出对象，两端被截去，无法读取：需要 %1 像素，对象为 %2 像素</source>
        <translation>The barcode does not fit its object and is cut at its ends, so it cannot be read: it needs %1 pixels, the object has %2 pixels</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>条码超出页面，被截去一部分，无法读取：需要 %1 像素</source>
        <translation>The barcode runs off the page and is partly cut, so it cannot be read: it needs %1 pixels</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>条码最细的线条打印出来不到 1 个打印点（%1 点，%2 dpi），无法读取</source>
        <translation>The barcode&apos;s finest bar prints narrower than one dot (%1 dots at %2 dpi), so it cannot be read</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>与第 %1 条记录使用同一个图片文件：%2</source>
        <translation>Uses the same picture file as record %1: %2</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>数据表没有这个字段</source>
        <translation>The table has no such field</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>无法查找人脸，照片将按居中裁剪：%1</source>
        <translation>Faces cannot be searched; photos will be cropped about the centre: %1</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>字段为空（证件保留设计时的内容）</source>
        <translation>The field is empty (the card keeps the designed content)</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>照片中找不到人脸，将按居中裁剪</source>
        <translation>No face found in the photo; it will be cropped about the centre</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>图片文件名 &quot;%1&quot; 与第 %2 条记录相同，后者的图片会被覆盖</source>
        <translation>The picture file name &quot;%1&quot; is the same as that of record %2, whose picture will be overwritten</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+8"/>
        <source>记录</source>
        <translation>Record</translation>
    </message>
    <message>
        <location line="-8"/>
        <location line="+8"/>
        <source>字段</source>
        <translation>Field</translation>
    </message>
    <message>
        <location line="-8"/>
        <location line="+8"/>
        <source>问题</source>
        <translation>Problem</translation>
    </message>
    <message>
        <location line="-263"/>
        <source>文字缩小到最小字号 %1 磅仍放不下对象</source>
        <translation>the text does not fit its object even at the smallest size of %1 pt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>文字放不下对象（%1 行）</source>
        <translation>the text does not fit its object (%1 lines)</translation>
    </message>
    <message>
        <location line="+159"/>
        <source>图片映射中“%1”的图片：%2</source>
        <translation>the picture for &quot;%1&quot; in the picture map: %2</translation>
    </message>
</context>
<context>
    <name>PrintCheckDialog</name>
    <message>
        <location filename="../src/kartovo/printing/PrintCheck_U.cpp" line="+22"/>
        <source>打印前检查</source>
        <translation>Check Before Printing</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>检查发现 %1 个问题；这些证件会保留设计时的内容或不完整：</source>
        <translation>The check found %1 problems; these cards will keep the designed content or be incomplete:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>记录</source>
        <translation>Record</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>字段</source>
        <translation>Field</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>问题</source>
        <translation>Problem</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>保存...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>保存检查结果</source>
        <translation>Save Check Results</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>检查结果.csv</source>
        <translation>check-results.csv</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <location filename="../src/kartovo/printing/PrintCommands.cpp" line="+126"/>
        <source>仍然打印</source>
        <translation>Print Anyway</translation>
    </message>
</context>
<context>
    <name>PrintCommands</name>
    <message>
        <location line="+20"/>
        <source>按放得下的样式（%1 列 × %2 行）打印吗？证件样式本身不变。</source>
        <translation>Print with the layout that fits (%1 columns × %2 rows)? The card layout itself stays as it is.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>纸张放不下证件</source>
        <translation>The paper cannot hold the cards</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>按 %1 列 × %2 行打印</source>
        <translation>Print %1 columns × %2 rows</translation>
    </message>
    <message>
        <location line="+172"/>
        <source>打印 - 页面“%1”%2 - 数据表“%3”</source>
        <translation>Print - page &quot;%1&quot;%2 - table &quot;%3&quot;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>（反面“%1”）</source>
        <translation> (back &quot;%1&quot;)</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>已打印到 PDF 文件：%1</source>
        <translation>Printed to the PDF file %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>已送到打印机 “%1”：%2</source>
        <translation>Sent to the printer &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>PrintHandOver</name>
    <message>
        <location filename="../src/kartovo/app/PrintHandOver.cpp" line="+130"/>
        <source>打印请求过长。</source>
        <translation>The print request is too long.</translation>
    </message>
    <message>
        <location line="+31"/>
        <location line="+4"/>
        <source>无法识别的打印请求。</source>
        <translation>The print request cannot be read.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>请求中没有要打印的数据表。</source>
        <translation>The request names no table to print.</translation>
    </message>
</context>
<context>
    <name>PrintLog</name>
    <message>
        <location filename="../src/core/printlog/PrintedRecords.cpp" line="+134"/>
        <location filename="../src/core/printlog/PrintLogQuery.cpp" line="+147"/>
        <source>运行</source>
        <translation>Run</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>开始</source>
        <translation>Started</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/core/printlog/PrintLogQuery.cpp" line="+0"/>
        <source>方式</source>
        <translation>Output</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/core/printlog/PrintLogQuery.cpp" line="+0"/>
        <source>模板</source>
        <translation>Template</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/core/printlog/PrintLogQuery.cpp" line="+0"/>
        <source>页面</source>
        <translation>Page</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/core/printlog/PrintLogQuery.cpp" line="+0"/>
        <source>反面</source>
        <translation>Back</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/core/printlog/PrintLogQuery.cpp" line="+0"/>
        <source>数据表</source>
        <translation>Table</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/core/printlog/PrintLogQuery.cpp" line="+1"/>
        <source>输出到</source>
        <translation>Output to</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>证件</source>
        <translation>Cards</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>已送出</source>
        <translation>Out</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>还剩</source>
        <translation>To go</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/core/printlog/PrintLogQuery.cpp" line="+0"/>
        <source>原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>说明</source>
        <translation>Note</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>进行中</source>
        <translation>Running</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/core/printlog/PrintLogQuery.cpp" line="+12"/>
        <source>打印机</source>
        <translation>Printer</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/core/printlog/PrintLogQuery.cpp" line="+1"/>
        <source>PDF 文件</source>
        <translation>PDF file</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/core/printlog/PrintLogQuery.cpp" line="+1"/>
        <source>图片</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <location filename="../src/core/printlog/PrintLog.cpp" line="+144"/>
        <source>无法打开打印记录“%1”：它不是一个文件</source>
        <translation>Cannot open the print log &quot;%1&quot;: it is not a file</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>无法建立打印记录“%1”：不能建立文件夹“%2”</source>
        <translation>Cannot create the print log &quot;%1&quot;: the folder &quot;%2&quot; cannot be created</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>无法写入打印记录“%1”：文件是只读的</source>
        <translation>Cannot write the print log &quot;%1&quot;: the file is read-only</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>这不是 Kartovo 的打印记录</source>
        <translation>this is not a Kartovo print log</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>打印记录“%1”是更新版本的 Kartovo 写的，本版本不能使用它。</source>
        <translation>The print log &quot;%1&quot; was written by a newer version of Kartovo; this version cannot use it.</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>打印记录“%1”已损坏（%2），也无法把它移开。请把它移到别处保留，然后再试。</source>
        <translation>The print log &quot;%1&quot; is damaged (%2) and cannot be moved aside. Move it somewhere else to keep it, then try again.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>打印记录“%1”已损坏（%2）。它已改名为“%3”保留，没有被改写；再次打印时会建立新的打印记录。</source>
        <translation>The print log &quot;%1&quot; is damaged (%2). It has been renamed &quot;%3&quot; and kept as it was, not overwritten; the next print starts a new print log.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>无法写入打印记录“%1”：磁盘已满</source>
        <translation>Cannot write the print log &quot;%1&quot;: the disk is full</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>无法写入打印记录“%1”：%2（文件夹没有写入权限、磁盘已满或文件是只读的）</source>
        <translation>Cannot write the print log &quot;%1&quot;: %2 (the folder is not writable, the disk is full or the file is read-only)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>打印记录“%1”正被其他程序长时间占用，请稍后再试</source>
        <translation>The print log &quot;%1&quot; has been held by another program for a long time; try again later</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>打印记录“%1”出错：%2</source>
        <translation>Error in the print log &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="+185"/>
        <source>程序中断</source>
        <translation>the program was interrupted</translation>
    </message>
    <message>
        <location filename="../src/core/printlog/PrintLogQuery.cpp" line="-15"/>
        <source>编号</source>
        <translation>No.</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/core/printlog/RecordKeys.cpp" line="+64"/>
        <source>记录号</source>
        <translation>Record no.</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>标识</source>
        <translation>Key</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>内容</source>
        <translation>Values</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>份数</source>
        <translation>Copies</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>重印自</source>
        <translation>Reprint of</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>用户</source>
        <translation>User</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>电脑</source>
        <translation>Computer</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>未确认（程序在送出时中断）</source>
        <translation>Unconfirmed (the program was interrupted while sending)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>成功</source>
        <translation>Done</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>补办</source>
        <translation>Replacement</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>损坏</source>
        <translation>Damaged</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>信息变更</source>
        <translation>Details changed</translation>
    </message>
    <message>
        <location filename="../src/core/printlog/RecordKeys.cpp" line="+48"/>
        <source>记录号=%1</source>
        <translation>record no.=%1</translation>
    </message>
    <message>
        <location filename="../src/core/printlog/RunLog.cpp" line="+116"/>
        <location line="+55"/>
        <source>打印没有完成</source>
        <translation>the print did not finish</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+97"/>
        <source>已取消</source>
        <translation>cancelled</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>输出没有完成</source>
        <translation>the export did not finish</translation>
    </message>
</context>
<context>
    <name>PrintRun</name>
    <message>
        <location filename="../src/core/output/PrintRun.cpp" line="+58"/>
        <source>未保存的模板</source>
        <translation>Unsaved template</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>记录 %1</source>
        <translation>records %1</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>纸张（%1 × %2 毫米）放不下页面“%3”的证件样式（%4 张，右下角到 %5 × %6 毫米）：会有证件被裁切或不打印。</source>
        <translation>The paper (%1 × %2 mm) cannot hold the card layout of page &quot;%3&quot; (%4 cards, reaching %5 × %6 mm): cards would be cut or left out.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>这张纸放得下 %1 张（%2 列 × %3 行）。</source>
        <translation> This paper holds %1 cards (%2 columns × %3 rows).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>一张证件也放不下，请换用更大的纸张或改变纸张方向。</source>
        <translation> Not even one card fits: choose larger paper or the other orientation.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>数据表“%1”没有记录。</source>
        <translation>The table &quot;%1&quot; has no records.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>记录 %1 不在数据表“%2”中（共 %3 条记录）。</source>
        <translation>Record %1 is not in the table &quot;%2&quot; (%3 records).</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>起始位置 %1 超出一页的证件数（%2）。</source>
        <translation>Start slot %1 is beyond the cards of one sheet (%2).</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>份数必须至少为 1。</source>
        <translation>The number of copies must be at least 1.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>反面“%1”的大小（%2 × %3 毫米）与正面“%4”（%5 × %6 毫米）不同，反面证件不会正好落在正面证件的背后。</source>
        <translation>The back &quot;%1&quot; (%2 × %3 mm) is not the size of the front &quot;%4&quot; (%5 × %6 mm): the back cards would not land exactly behind the front cards.</translation>
    </message>
    <message>
        <location filename="../src/printer/PrintRunPrinter.cpp" line="+71"/>
        <source>无法打开打印机 &quot;%1&quot;</source>
        <translation>Cannot open the printer &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>打印机 &quot;%1&quot; 没有完成打印</source>
        <translation>The printer &quot;%1&quot; did not finish printing</translation>
    </message>
    <message>
        <location filename="../src/core/output/PrintRun.cpp" line="-9"/>
        <source>“接续上次编号”要把编号记在模板旁边：请先保存模板。</source>
        <translation>&quot;Continue numbering&quot; keeps the numbers beside the template: please save the template first.</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>数据表“%1”没有份数字段“%2”。</source>
        <translation>The table &quot;%1&quot; has no copies field &quot;%2&quot;.</translation>
    </message>
    <message>
        <location filename="../src/printer/PrintRunPrinter.cpp" line="-33"/>
        <source>打印记录无法写入</source>
        <translation>the print log cannot be written</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>打印机没有完成打印</source>
        <translation>the printer did not finish the print</translation>
    </message>
</context>
<context>
    <name>PrintRunOptionsDialog</name>
    <message>
        <location filename="../src/kartovo/printing/PrintRunOptions_U.cpp" line="+23"/>
        <source>打印选项</source>
        <translation>Print Options</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>全部（%1 条）</source>
        <translation>All (%1 records)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>记录：</source>
        <translation>Records:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>例如 5-20,31</source>
        <translation>e.g. 5-20,31</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>打印范围：</source>
        <translation>Print range:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>第一张证件放在第一页的第几个位置（逐行从左到右），用于已用过一部分的卡纸</source>
        <translation>The slot on the first sheet that takes the first card (counted row by row, left to right), for a partly used sheet of cards</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>起始位置：</source>
        <translation>Start slot:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>（不打印反面）</source>
        <translation>(no back side)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>反面页面：</source>
        <translation>Back page:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>沿长边翻</source>
        <translation>Flip on long edge</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>沿短边翻</source>
        <translation>Flip on short edge</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>翻面方式：</source>
        <translation>Turn sheets:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>整个打印范围打印几份</source>
        <translation>How many times the whole print range is printed</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>份数：</source>
        <translation>Copies:</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>矢量输出</source>
        <translation>Vector output</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>打印时文字为可搜索的文字，条码、线条和形状为矢量，图片按原分辨率嵌入一次</source>
        <translation>Prints text as searchable text, barcodes, lines and shapes as vectors, and each picture once at its own resolution</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>（每条记录一张）</source>
        <translation>(one card per record)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>每条记录按这个字段的值打印几张证件，0 为不打印该记录；每张证件单独计数</source>
        <translation>Each record is printed as many times as this field says, 0 leaves the record out; every card is counted on its own</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>份数字段：</source>
        <translation>Copies field:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>接续上次编号</source>
        <translation>Continue numbering</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>组合内容中的计数 {计数:起始,步长,位数} 接着本模板本页面上次打印的编号继续；只有真正打印出来的证件才用掉编号</source>
        <translation>The counters {计数:start,step,digits} of composed content go on from the last number printed for this template and page; only cards really printed use up numbers</translation>
    </message>
    <message>
        <location filename="../src/kartovo/printing/PrintLogOptions.cpp" line="+50"/>
        <source>继续上次未完成的打印（还有 %1 张；第 %2 次打印，%3 停止%4）</source>
        <translation>Continue the last unfinished print (%1 cards to go; print run %2 stopped %3%4)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>；%1 条记录已不在数据表中</source>
        <translation>; %1 records are no longer in the table</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>打印记录按这个字段认出每条记录（默认是第一个各条记录的值都不相同的字段）</source>
        <translation>The print log tells the records apart by this field (by default the first field whose values all differ)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>记录标识：</source>
        <translation>Record key:</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>只打印未打印的记录（%1 条）</source>
        <translation>Only the records not printed yet (%1)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>这个数据表在这个页面上没有未打印的记录。</source>
        <translation>Every record of this table has been printed on this page.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>上次未完成的打印还没有送出的证件，已经都不在数据表中了。</source>
        <translation>None of the cards the last unfinished print still had to go are in the table any more.</translation>
    </message>
</context>
<context>
    <name>PrintedColumn</name>
    <message>
        <location filename="../src/tabulix/PrintedColumn.cpp" line="+42"/>
        <source>已打印</source>
        <translation>Printed</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>打印记录中这条记录最近一次打印的时间（打印了几次）</source>
        <translation>When the print log last saw this record printed (and how often)</translation>
    </message>
</context>
<context>
    <name>PrinterSettingsDialog</name>
    <message>
        <location filename="../src/kartovo/printing/PrinterSettings_U.cpp" line="-209"/>
        <source>自动选择</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>手动送纸</source>
        <translation>Manual feed</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>上纸盒</source>
        <translation>Upper tray</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>中纸盒</source>
        <translation>Middle tray</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>下纸盒</source>
        <translation>Lower tray</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>大容量纸盒</source>
        <translation>Large-capacity tray</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>打印机设置</source>
        <translation>Printer Setup</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>页面：</source>
        <translation>Page:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>用于模板的所有页面</source>
        <translation>For all pages of the template</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>（默认打印机）</source>
        <translation>(default printer)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1（不可用）</source>
        <translation>%1 (not available)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>打印机：</source>
        <translation>Printer:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>纸张：</source>
        <translation>Paper:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>纵向</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>横向</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>方向：</source>
        <translation>Orientation:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>打印机默认</source>
        <translation>Printer default</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>纸盒：</source>
        <translation>Paper tray:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>单面</source>
        <translation>One-sided</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>双面，沿长边翻</source>
        <translation>Two-sided, flip on long edge</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>双面，沿短边翻</source>
        <translation>Two-sided, flip on short edge</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>双面：</source>
        <translation>Two-sided:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>校准...</source>
        <translation>Calibrate...</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>（无）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>用于模板的所有页面（%1 页）</source>
        <translation>For all pages of the template (%1 pages)</translation>
    </message>
</context>
<context>
    <name>ProgramFolder</name>
    <message>
        <location filename="../src/core/common/ProgramFolder.cpp" line="+99"/>
        <location line="+46"/>
        <source>无法创建程序文件夹“%1”。</source>
        <translation>Cannot create the program folder &quot;%1&quot;.</translation>
    </message>
    <message>
        <location line="-32"/>
        <source>无法创建文件夹“%1”。</source>
        <translation>Cannot create the folder &quot;%1&quot;.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>无法把示例文件“%1”复制到“%2”：%3</source>
        <translation>Cannot copy the sample file &quot;%1&quot; to &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>程序文件夹“%1”不存在（%2）。</source>
        <translation>The program folder &quot;%1&quot; does not exist (%2).</translation>
    </message>
</context>
<context>
    <name>RecordBar</name>
    <message>
        <location filename="../src/kartovo/app/RecordBar.cpp" line="+16"/>
        <source>记录</source>
        <translation>Record</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>数据表：</source>
        <translation>Table:</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>输入记录号后按回车跳到该记录</source>
        <translation>Type a record number and press Enter to go to that record</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>查找记录</source>
        <translation>Find record</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>查找任一字段含有这段文字的下一条记录（回车）</source>
        <translation>Finds the next record with any field holding this text (Enter)</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>/ %1</source>
        <translation>/ %1</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>%1（共 %2 处）</source>
        <translation>%1 (%2 in all)</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>“%1”不是记录号：请输入 1 到 %2 之间的整数。</source>
        <translation>“%1” is not a record number: enter a whole number from 1 to %2.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>没有记录含有“%1”。</source>
        <translation>No record holds “%1”.</translation>
    </message>
</context>
<context>
    <name>RecordBrowser</name>
    <message>
        <location filename="../src/kartovo/app/RecordBrowser.cpp" line="+20"/>
        <location line="+83"/>
        <source>没有数据表：页面显示字段名。</source>
        <translation>No table: the page shows the field names.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>无法读取数据表“%1”：%2</source>
        <translation>The table “%1” cannot be read: %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>数据表“%1”没有记录：页面显示字段名。</source>
        <translation>The table “%1” has no records: the page shows the field names.</translation>
    </message>
</context>
<context>
    <name>RunCards</name>
    <message>
        <location filename="../src/core/output/RunCards.cpp" line="+38"/>
        <source>编号记录文件“%1”已损坏，无法接续上次编号（可以删除该文件，从起始值重新编号）。</source>
        <translation>The number file &quot;%1&quot; is damaged; the numbering cannot continue (delete the file to start again from the start values).</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>份数“%1”不是整数，按 1 份打印</source>
        <translation>the copies &quot;%1&quot; are not a whole number; printed once</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>份数 %1 不在 0 到 %2 之间，按 1 份打印</source>
        <translation>the copies %1 are not between 0 and %2; printed once</translation>
    </message>
</context>
<context>
    <name>SheetPlacement</name>
    <message>
        <location filename="../src/core/output/SheetPlacement.cpp" line="+24"/>
        <source>记录范围中的 &quot;%1&quot; 不是记录号或 &quot;起-止&quot; 范围</source>
        <translation>&quot;%1&quot; in the record range is neither a record number nor a &quot;first-last&quot; range</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>记录范围 &quot;%1&quot; 中有空的一项</source>
        <translation>The record range &quot;%1&quot; has an empty item</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>记录号从 1 开始：&quot;%1&quot;</source>
        <translation>Record numbers start at 1: &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>范围 &quot;%1&quot; 的起点大于终点</source>
        <translation>The range &quot;%1&quot; starts after its end</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>记录 %1 超出数据表（共 %2 条记录）</source>
        <translation>Record %1 is beyond the end of the table (%2 records)</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>%1 需要用逗号分开的两个数，如 &quot;1.5,-0.5&quot;，而不是 &quot;%2&quot;</source>
        <translation>%1 needs two numbers separated by a comma, such as &quot;1.5,-0.5&quot;, not &quot;%2&quot;</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>校准比例 %1% 不在 50% 到 200% 之间</source>
        <translation>The calibration scale %1% is not between 50% and 200%</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>校准偏移 %1 毫米超出 ±50 毫米</source>
        <translation>The calibration offset %1 mm is beyond ±50 mm</translation>
    </message>
    <message>
        <location line="+92"/>
        <source>校准测试页  打印机：%1  %2  偏移 %3, %4 毫米  比例 %5%, %6%</source>
        <translation>Calibration test sheet  Printer: %1  %2  Offset %3, %4 mm  Scale %5%, %6%</translation>
    </message>
</context>
<context>
    <name>StartPrint</name>
    <message>
        <location filename="../src/kartovo/app/StartPrint.cpp" line="+29"/>
        <source>命令行参数 %1 后面缺少值。</source>
        <translation>The command-line argument %1 needs a value.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>命令行参数 %1 只能出现一次。</source>
        <translation>The command-line argument %1 may be given only once.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>命令行参数 --records 只能和 --print 一起使用。</source>
        <translation>The command-line argument --records is used only with --print.</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>打印需要恰好一个模板文件（.tml），却给出了 %1 个参数：%2</source>
        <translation>Printing needs exactly one template file (.tml), but %1 arguments were given: %2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>“%1”不是模板库“%2”中的模板文件（.tml）。</source>
        <translation>“%1” is not a template file (.tml) in the template library “%2”.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>模板“%1”没有名为“%2”的数据表。</source>
        <translation>The template “%1” has no data table named “%2”.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>要打印的记录“%1”无效：%2</source>
        <translation>The records to print “%1” are not valid: %2</translation>
    </message>
</context>
<context>
    <name>TAddPage_F</name>
    <message>
        <location filename="../src/kartovo/pages/AddPage_U.cpp" line="+23"/>
        <source>增加页</source>
        <translation>Add Page</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>证件尺寸：</source>
        <translation>Card size:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>宽：</source>
        <translation>Width:</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+3"/>
        <source>毫米</source>
        <translation>mm</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>高：</source>
        <translation>Height:</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>宽</source>
        <translation>Width</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>高</source>
        <translation>Height</translation>
    </message>
    <message>
        <location filename="../src/kartovo/pages/PageNameValidator.cpp" line="+22"/>
        <source>页面名称不能为空！</source>
        <translation>The page name cannot be empty!</translation>
    </message>
</context>
<context>
    <name>TAlignDialog</name>
    <message>
        <location filename="../src/kartovo/designer/AlignDialogs.cpp" line="+26"/>
        <source>对齐</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>水平</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+5"/>
        <source>不变</source>
        <translation>No Change</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>左边对齐</source>
        <translation>Left Sides</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+5"/>
        <source>中心对齐</source>
        <translation>Centers</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>右边对齐</source>
        <translation>Right Sides</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+5"/>
        <source>等间距</source>
        <translation>Space Equally</translation>
    </message>
    <message>
        <location line="-4"/>
        <location line="+5"/>
        <source>在页面中居中</source>
        <translation>Center in window</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>垂直</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>顶端对齐</source>
        <translation>Tops</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>底端对齐</source>
        <translation>Bottoms</translation>
    </message>
</context>
<context>
    <name>TConnections_F</name>
    <message>
        <location filename="../src/tabulix/Connections_U.cpp" line="+25"/>
        <source>数据库连接</source>
        <translation>Database Connections</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1（未安装 %2）</source>
        <translation>%1 (%2 not installed)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>驱动：</source>
        <translation>Driver:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>主机：</source>
        <translation>Host:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>端口：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>数据库：</source>
        <translation>Database:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>选择数据库文件</source>
        <translation>Choose the database file</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>用户名：</source>
        <translation>User name:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>每次导入时输入</source>
        <translation>Typed at each import</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>由驱动提供（如 .pgpass、ODBC 数据源）</source>
        <translation>Supplied by the driver (.pgpass, ODBC data source)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>密码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>测试连接</source>
        <translation>Test Connection</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>已有名为“%1”的连接。</source>
        <translation>There is already a connection named &quot;%1&quot;.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>连接%1</source>
        <translation>Connection %1</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>连接成功：有 %1 个表和视图。</source>
        <translation>Connected: %1 tables and views.</translation>
    </message>
</context>
<context>
    <name>TCrypIni</name>
    <message>
        <location filename="../src/core/settings/CrypIni.cpp" line="+35"/>
        <source>You must enter a valid CrypKey!</source>
        <translation>You must enter a valid CrypKey!</translation>
    </message>
    <message>
        <location line="+76"/>
        <location line="+4"/>
        <source>&quot;%1&quot; 不是有效的加密文本</source>
        <translation>&quot;%1&quot; is not valid enciphered text</translation>
    </message>
    <message>
        <location line="+76"/>
        <source>设置文件 &quot;%1&quot; 第 %2 行无法解码，文件未作修改</source>
        <translation>Line %2 of the settings file &quot;%1&quot; cannot be deciphered; the file was not changed</translation>
    </message>
</context>
<context>
    <name>TDBStruct_F</name>
    <message>
        <location filename="../src/kartovo/fields/DBStruct_U.cpp" line="+40"/>
        <source>数据结构</source>
        <translation>Data Structure</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>增加</source>
        <translation>Add</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>增加字段</source>
        <translation>Add Field</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>已存在相同的字段名称，保存失败！</source>
        <translation>A field with the same name already exists; not saved!</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>修改字段</source>
        <translation>Edit Field</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>是否确定删除所选项?</source>
        <translation>Delete the selected item?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>删除字段</source>
        <translation>Delete Field</translation>
    </message>
</context>
<context>
    <name>TDatabaseSource_F</name>
    <message>
        <location filename="../src/tabulix/DatabaseSource_U.cpp" line="+26"/>
        <source>数据库来源</source>
        <translation>Database Source</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>管理连接...</source>
        <translation>Connections...</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>连接：</source>
        <translation>Connection:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>表或视图：</source>
        <translation>Table or view:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>列出表和视图</source>
        <translation>List Tables and Views</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>SELECT 查询：</source>
        <translation>SELECT query:</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>最多行数：</source>
        <translation>Row limit:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>时间上限：</source>
        <translation>Time limit:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>照片以二进制保存在数据库中时，写入这个文件夹</source>
        <translation>Photos kept as binary data in the database are written into this folder</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>照片文件夹：</source>
        <translation>Photo folder:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>照片文件夹</source>
        <translation>Photo Folder</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+53"/>
        <source>请先在“管理连接...”中建立数据库连接。</source>
        <translation>First set up a database connection in &quot;Connections...&quot;.</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>请选择表或视图，或输入 SELECT 查询。</source>
        <translation>Choose a table or view, or enter a SELECT query.</translation>
    </message>
</context>
<context>
    <name>TFieldEdit_F</name>
    <message>
        <location filename="../src/kartovo/fields/FieldEdit_U.cpp" line="+19"/>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>图片</source>
        <translation>Picture</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>数字</source>
        <translation>Number</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>字段名称：</source>
        <translation>Field name:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>类型：</source>
        <translation>Type:</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>字段名不能为空！</source>
        <translation>A field name cannot be empty!</translation>
    </message>
</context>
<context>
    <name>THelpWindow</name>
    <message>
        <location filename="../src/kartovo/app/HelpWindow.cpp" line="+14"/>
        <source>帮助说明</source>
        <translation>User Guide</translation>
    </message>
</context>
<context>
    <name>TInspector_F</name>
    <message>
        <location filename="../src/kartovo/inspector/Inspector_U.cpp" line="+144"/>
        <source>一维码</source>
        <translation>Linear codes</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>二维码</source>
        <translation>2D codes</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>属性框</source>
        <translation>Properties</translation>
    </message>
    <message>
        <location line="+8"/>
        <location filename="../src/kartovo/inspector/InspectorApply.cpp" line="+191"/>
        <source>左边坐标（毫米）</source>
        <translation>Left (mm)</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/kartovo/inspector/InspectorApply.cpp" line="+0"/>
        <source>上边坐标（毫米）</source>
        <translation>Top (mm)</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/kartovo/inspector/InspectorApply.cpp" line="+1"/>
        <source>高度（毫米）</source>
        <translation>Height (mm)</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/kartovo/inspector/InspectorApply.cpp" line="+0"/>
        <source>宽度（毫米）</source>
        <translation>Width (mm)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>数据绑定</source>
        <translation>Data binding</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>隐藏</source>
        <translation>Hidden</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>锁定</source>
        <translation>Locked</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>页面名称</source>
        <translation>Page name</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+8"/>
        <source>背景颜色</source>
        <translation>Background</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>像素</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+9"/>
        <source>旋转角度</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>图像</source>
        <translation>Picture</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+10"/>
        <source>底色透明</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <location line="-10"/>
        <location line="+9"/>
        <source>自动大小</source>
        <translation>Auto size</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>底色</source>
        <translation>Background</translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/kartovo/inspector/InspectorRows.h" line="+134"/>
        <source>拉伸</source>
        <translation>Stretch</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>适应方式</source>
        <translation>Fit mode</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+73"/>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <location line="-73"/>
        <source>条码高度</source>
        <translation>Bar height</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>检查和</source>
        <translation>Check digit</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>条码颜色</source>
        <translation>Bar colour</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>空白颜色</source>
        <translation>Space colour</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>系数</source>
        <translation>Module</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>比率</source>
        <translation>Ratio</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>显示方式</source>
        <translation>Text shown</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>文字位置</source>
        <translation>Text position</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+4"/>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <location line="-4"/>
        <location line="+4"/>
        <source>文字背景颜色</source>
        <translation>Text backgr.</translation>
    </message>
    <message>
        <location line="-4"/>
        <location line="+11"/>
        <source>方向</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>对齐</source>
        <translation>Alignment</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>自动宽度</source>
        <translation>Auto width</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+4"/>
        <source>组合内容</source>
        <translation>Value pattern</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>纠错等级</source>
        <translation>ECC level</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>字符编码</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>水平镜像</source>
        <translation>Mirror horiz.</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>垂直镜像</source>
        <translation>Mirror vert.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>填充颜色</source>
        <translation>Fill colour</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>是否透明</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>边框颜色</source>
        <translation>Border colour</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>边框大小</source>
        <translation>Border width</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../src/kartovo/inspector/InspectorData.cpp" line="+253"/>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>图片文件 (*.jpg *.jpeg *.bmp *.png *.gif *.ico);;所有文件 (*)</source>
        <translation>Picture files (*.jpg *.jpeg *.bmp *.png *.gif *.ico);;All files (*)</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>属性</source>
        <translation>Property</translation>
    </message>
    <message>
        <location line="+353"/>
        <location filename="../src/kartovo/inspector/InspectorRows.h" line="-30"/>
        <location line="+2"/>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <location filename="../src/kartovo/inspector/InspectorRows.h" line="-46"/>
        <location line="+11"/>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>条码值</source>
        <translation>Barcode value</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>条码类型</source>
        <translation>Barcode type</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>值和类型</source>
        <translation>Value and type</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>左上角</source>
        <translation>Top left</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>右上角</source>
        <translation>Top right</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>顶部中央</source>
        <translation>Top centre</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>左下角</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>右下角</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>底部中央</source>
        <translation>Bottom centre</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>自左向右</source>
        <translation>Left to right</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>自右向左</source>
        <translation>Right to left</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>自上向下</source>
        <translation>Top to bottom</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>自下向上</source>
        <translation>Bottom to top</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>居中</source>
        <translation>Centre</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>左对齐</source>
        <translation>Left</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>右对齐</source>
        <translation>Right</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>从左到右</source>
        <translation>Left to right</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>从上到下</source>
        <translation>Top to bottom</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>从左下到右上</source>
        <translation>Bottom left to top right</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>从左上到右下</source>
        <translation>Top left to bottom right</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>完整显示</source>
        <translation>Whole picture</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>填满（居中裁剪）</source>
        <translation>Fill (crop centre)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>填满（按人脸裁剪）</source>
        <translation>Fill (crop to face)</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <location filename="../src/kartovo/inspector/InspectorApply.cpp" line="-25"/>
        <location line="+43"/>
        <source>“%1”无法使用：%2</source>
        <translation>&quot;%1&quot; cannot be used: %2</translation>
    </message>
    <message>
        <location line="-34"/>
        <location filename="../src/kartovo/inspector/InspectorData.cpp" line="-16"/>
        <source>“%1”中没有“%2”，请从列表中选择。</source>
        <translation>&quot;%1&quot; has no &quot;%2&quot;; please choose from the list.</translation>
    </message>
    <message>
        <location line="+46"/>
        <location filename="../src/kartovo/inspector/InspectorData.cpp" line="-7"/>
        <source>（模板还没有字段）</source>
        <translation>(the template has no fields yet)</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+1"/>
        <location filename="../src/kartovo/inspector/InspectorData.cpp" line="+0"/>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <location line="+0"/>
        <location filename="../src/kartovo/inspector/InspectorData.cpp" line="+1"/>
        <source>“%1”中的字段“%2”不是模板的字段。模板的字段：%3</source>
        <translation>&quot;%1&quot; names the field &quot;%2&quot;, which the template does not have. The template&apos;s fields: %3</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>“%1”由“%2”决定，输入的值不能使用。要自定大小，请先把“%2”设为“否”。</source>
        <translation>&quot;%1&quot; is set by &quot;%2&quot;, so the value typed cannot be used. To choose the size yourself, first set &quot;%2&quot; to &quot;No&quot;.</translation>
    </message>
    <message>
        <location filename="../src/kartovo/inspector/InspectorRows.h" line="-42"/>
        <source>等于</source>
        <translation>equals</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>不等于</source>
        <translation>does not equal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>包含</source>
        <translation>contains</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>为空</source>
        <translation>is empty</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>不为空</source>
        <translation>is not empty</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>属于其中之一</source>
        <translation>is one of</translation>
    </message>
    <message>
        <location filename="../src/kartovo/inspector/InspectorData.cpp" line="-83"/>
        <source>显示条件字段</source>
        <translation>Show when field</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>显示条件</source>
        <translation>Show when</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>显示条件值</source>
        <translation>Show when value</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>图片映射字段</source>
        <translation>Picture map field</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>图片映射</source>
        <translation>Picture map</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>颜色映射字段</source>
        <translation>Colour map field</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>颜色映射</source>
        <translation>Colour map</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>缩小以适应</source>
        <translation>Shrink to fit</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>最小字号</source>
        <translation>Smallest font size</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>最多行数</source>
        <translation>Most lines</translation>
    </message>
    <message>
        <location line="+93"/>
        <source>“%1”：“属于其中之一”的各值用“|”分开，不能有空的一项。</source>
        <translation>&quot;%1&quot;: the values of &quot;is one of&quot; are separated by &quot;|&quot; and none may be empty.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>“%1”的每一项写作“值=%2”，各项用“；”分开。</source>
        <translation>Each entry of &quot;%1&quot; is written &quot;value=%2&quot;, the entries separated by &quot;;&quot;.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>图片文件</source>
        <translation>picture file</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>“%1”中“%2”的颜色“%3”无效，请写作 #RRGGBB，如 #FF0000。</source>
        <translation>The colour &quot;%3&quot; of &quot;%2&quot; in &quot;%1&quot; is not valid; write it as #RRGGBB, such as #FF0000.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>“%1”中“%2”的图片文件“%3”不存在或不是可读的图片。</source>
        <translation>The picture file &quot;%3&quot; of &quot;%2&quot; in &quot;%1&quot; does not exist or is not a readable picture.</translation>
    </message>
</context>
<context>
    <name>TLoadData_F</name>
    <message>
        <location filename="../src/tabulix/LoadData_U.cpp" line="+75"/>
        <location line="+221"/>
        <location line="+181"/>
        <source>导入数据</source>
        <translation>Import Data</translation>
    </message>
    <message>
        <location line="-386"/>
        <source>数据来源：</source>
        <translation>Data source:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Excel表</source>
        <translation>Excel workbook</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>绑定字段</source>
        <translation>Bind fields</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>记录照片中是否有人脸：</source>
        <translation>Record whether the photo shows a face:</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+306"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="-231"/>
        <source>请选择表：</source>
        <translation>Choose a sheet:</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>文件过滤：</source>
        <translation>File filter:</translation>
    </message>
    <message>
        <location line="+15"/>
        <location line="+11"/>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <location line="-11"/>
        <location line="+11"/>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>请选择需要导入数据的文件夹</source>
        <translation>Choose the folder to import from</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <location line="+89"/>
        <location line="+33"/>
        <source>已绑定该字段，请重新选择</source>
        <translation>That field is already bound; choose another</translation>
    </message>
    <message>
        <location line="-11"/>
        <location line="+21"/>
        <source>请选择绑定字段！</source>
        <translation>Choose a field to bind!</translation>
    </message>
    <message>
        <location line="-15"/>
        <source>请选择记录人脸的字段！</source>
        <translation>Please choose the field that records the face!</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>请先选择要导入的 Excel 文件和工作表。</source>
        <translation>First choose the Excel file and the sheet to import.</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>正在导入数据...</source>
        <translation>Importing data...</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>正在导入数据... 已找到 %1 个文件</source>
        <translation>Importing data... %1 files found</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>正在导入数据并查找人脸... 已处理 %1 个文件</source>
        <translation>Importing data and searching faces... %1 files done</translation>
    </message>
    <message>
        <location line="+101"/>
        <source>数据导入成功！</source>
        <translation>Data imported successfully!</translation>
    </message>
    <message>
        <location line="-502"/>
        <source>数据库</source>
        <translation>Database</translation>
    </message>
    <message>
        <location line="+63"/>
        <location line="+301"/>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <location line="-299"/>
        <source>按上次从数据库导入的来源和绑定重新导入，替换数据表中的全部记录</source>
        <translation>Imports again from the database source and bindings of the last import, replacing every record of the table</translation>
    </message>
    <message>
        <location line="+82"/>
        <source>照片命名列：</source>
        <translation>Photo name column:</translation>
    </message>
    <message>
        <location line="+180"/>
        <source>请先用“..”选择数据库来源。</source>
        <translation>First choose the database source with &quot;..&quot;.</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>这个数据表不是从数据库导入的，无法刷新。</source>
        <translation>This table was not imported from a database and cannot be refreshed.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>没有名为“%1”的数据库连接，无法刷新。</source>
        <translation>There is no database connection named &quot;%1&quot;; the table cannot be refreshed.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>用数据库中的当前数据替换数据表“%1”的全部记录（包括尚未保存的修改）吗？</source>
        <translation>Replace every record of table &quot;%1&quot; (unsaved changes included) with the current data of the database?</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>正在从数据库读取... 已读取 %1 行</source>
        <translation>Reading from the database... %1 rows read</translation>
    </message>
    <message>
        <location line="+96"/>
        <source>已从数据库刷新数据表：%1 条记录。</source>
        <translation>The table was refreshed from the database: %1 records.</translation>
    </message>
    <message>
        <location filename="../src/tabulix/DatabasePassword.cpp" line="+32"/>
        <source>数据库密码</source>
        <translation>Database Password</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>连接“%1”（用户 %2）的密码，不会被保存：</source>
        <translation>Password of connection &quot;%1&quot; (user %2); it is not stored:</translation>
    </message>
</context>
<context>
    <name>TMain_F</name>
    <message>
        <location filename="../src/kartovo/app/Main_U.cpp" line="+153"/>
        <source>新建模板...</source>
        <translation>New Template...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>打开模板...</source>
        <translation>Open Template...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>模板管理</source>
        <translation>Manage Templates</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+238"/>
        <location line="+116"/>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <location line="-353"/>
        <source>模板另存...</source>
        <translation>Save Template As...</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+260"/>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <location line="-259"/>
        <source>新建页...</source>
        <translation>New Page...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>删除页...</source>
        <translation>Delete Page...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>页面另存...</source>
        <translation>Save Page As...</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+249"/>
        <source>撤消</source>
        <translation>Undo</translation>
    </message>
    <message>
        <location line="-248"/>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+248"/>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <location line="-247"/>
        <location line="+248"/>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location line="-247"/>
        <location line="+248"/>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <location line="-247"/>
        <location line="+248"/>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location line="-247"/>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>选择下层对象</source>
        <translation>Select Object Beneath</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+244"/>
        <location filename="../src/kartovo/app/MainCommands.cpp" line="+220"/>
        <location line="+29"/>
        <source>锁定</source>
        <translation>Lock</translation>
    </message>
    <message>
        <location line="-243"/>
        <source>对齐网格</source>
        <translation>Align to Grid</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>对象提前</source>
        <translation>Bring Forward</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>对象提后</source>
        <translation>Send Backward</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>对齐...</source>
        <translation>Align...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>大小...</source>
        <translation>Size...</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+222"/>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <location line="-221"/>
        <location line="+223"/>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <location line="-222"/>
        <source>默认大小</source>
        <translation>Actual Size</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>网格设置</source>
        <translation>Grid Settings</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>数据结构...</source>
        <translation>Data Structure...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>数据管理...</source>
        <translation>Data Management...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>证件样式</source>
        <translation>Card Layout</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>打印机设置...</source>
        <translation>Printer Setup...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>打印...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>打印预览...</source>
        <translation>Print Preview...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>输出图片...</source>
        <translation>Export Pictures...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>帮助说明</source>
        <translation>User Guide</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>关于...</source>
        <translation>About...</translation>
    </message>
    <message>
        <location line="+21"/>
        <location line="+192"/>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <location line="-191"/>
        <location line="+192"/>
        <source>图片</source>
        <translation>Picture</translation>
    </message>
    <message>
        <location line="-191"/>
        <location line="+192"/>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <location line="-191"/>
        <location line="+192"/>
        <source>条码</source>
        <translation>Barcode</translation>
    </message>
    <message>
        <location line="-191"/>
        <source>直线</source>
        <translation>Line</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+192"/>
        <source>矩形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <location line="-191"/>
        <source>圆角矩形</source>
        <translation>Rounded Rectangle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>椭圆</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>圆形</source>
        <translation>Circle</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>属性窗体</source>
        <translation>Property Window</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>历史</source>
        <translation>Recent</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>对齐</source>
        <translation>Align</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>视图</source>
        <translation>View</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>比例</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>插入</source>
        <translation>Insert</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>数据</source>
        <translation>Data</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>增页</source>
        <translation>Add Page</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>删页</source>
        <translation>Delete Page</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>默认</source>
        <translation>Actual Size</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>线条</source>
        <translation>Line</translation>
    </message>
    <message>
        <location line="+101"/>
        <source>模板“%1”的修改尚未保存，是否保存？</source>
        <translation>The changes to the template &quot;%1&quot; are not saved. Save them?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>保存修改</source>
        <translation>Save Changes</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>不保存</source>
        <translation>Don&apos;t Save</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>模板“%1”没有保存，修改仍保留在窗口中：
%2</source>
        <translation>The template &quot;%1&quot; was not saved; the changes are still in the window:
%2</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>找不到帮助文件！</source>
        <translation>The help file cannot be found!</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>请先保存模板！</source>
        <translation>Please save the template first!</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>请先定义好数据结构！</source>
        <translation>Please define the data structure first!</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>无法创建数据表文件夹：%1</source>
        <translation>Cannot create the table folder: %1</translation>
    </message>
    <message>
        <location filename="../src/kartovo/app/MainPages.cpp" line="+39"/>
        <source>%1（%2）[*] - Kartovo</source>
        <translation>%1 (%2)[*] - Kartovo</translation>
    </message>
    <message>
        <location line="+191"/>
        <source> 宽【%1】 高【%2】</source>
        <translation> Width [%1] Height [%2]</translation>
    </message>
    <message>
        <location filename="../src/kartovo/app/MainTemplate.cpp" line="+37"/>
        <location line="+2"/>
        <source>新建模板</source>
        <translation>New Template</translation>
    </message>
    <message>
        <location filename="../src/kartovo/app/MainPrintRequests.cpp" line="+35"/>
        <source>Kartovo 正忙，请稍后再打印。</source>
        <translation>Kartovo is busy; print again later.</translation>
    </message>
    <message>
        <location line="+28"/>
        <location filename="../src/kartovo/app/MainTemplate.cpp" line="-2"/>
        <location line="+9"/>
        <source>第一页</source>
        <translation>Page 1</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../src/kartovo/app/MainTemplate.cpp" line="+3"/>
        <location line="+3"/>
        <source>无法打开模板“%1”：
%2</source>
        <translation>Cannot open the template &quot;%1&quot;:
%2</translation>
    </message>
    <message>
        <location filename="../src/kartovo/app/MainTemplate.cpp" line="+35"/>
        <source>模板文件“%1”在打开后已被其他程序修改。
是否用当前的模板覆盖它？（选“否”可以用“模板另存...”另存一份。）</source>
        <translation>The template file &quot;%1&quot; was changed by another program after it was opened.
Overwrite it with the current template? (Choose &quot;No&quot; to keep a copy with &quot;Save Template As...&quot;.)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>保存模板</source>
        <translation>Save Template</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+34"/>
        <source>模板已保存成功！</source>
        <translation>The template was saved successfully!</translation>
    </message>
    <message>
        <location line="-16"/>
        <source>模板已保存，但最近使用的模板列表没有更新：
%1</source>
        <translation>The template was saved, but the list of recent templates was not updated:
%1</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>已存在相同名称的页面，保存失败！</source>
        <translation>A page with the same name already exists; not saved!</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>必须存在一页，删除失败！</source>
        <translation>A template must keep at least one page; not deleted!</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>是否确定删除当前页？</source>
        <translation>Delete the current page?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>删除页</source>
        <translation>Delete Page</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>已存在该页面，保存失败！</source>
        <translation>That page already exists; not saved!</translation>
    </message>
    <message>
        <location line="-92"/>
        <source>模板“%1”已保存</source>
        <translation>Template “%1” saved</translation>
    </message>
    <message>
        <location filename="../src/kartovo/app/MainRecords.cpp" line="+28"/>
        <source>记录视图</source>
        <translation>Record View</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1：页面显示所选记录套打后的样子；关闭后显示字段名</source>
        <translation>%1: the page shows the chosen record merged, as its card prints; off, it shows the field names</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>上一条记录</source>
        <translation>Previous Record</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>下一条记录</source>
        <translation>Next Record</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>查找记录</source>
        <translation>Find Record</translation>
    </message>
    <message>
        <location filename="../src/kartovo/app/Main_U.cpp" line="-454"/>
        <source>打印记录...</source>
        <translation>Print log...</translation>
    </message>
</context>
<context>
    <name>TMakePicture_F</name>
    <message>
        <location filename="../src/kartovo/printing/MakePicture_U.cpp" line="+38"/>
        <source>生成图片</source>
        <translation>Export Pictures</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>数据表：</source>
        <translation>Table:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>存放路径：</source>
        <translation>Output folder:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>选择页面：</source>
        <translation>Pages:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>保存图片格式：</source>
        <translation>Picture format:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>图片文件名：</source>
        <translation>Picture file name:</translation>
    </message>
    <message>
        <location line="+70"/>
        <source>请选择存放图片的文件夹</source>
        <translation>Choose the folder for the pictures</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>仍然输出</source>
        <translation>Export Anyway</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>存放路径不能为空！</source>
        <translation>The output folder cannot be empty!</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>没有数据表！</source>
        <translation>There is no table!</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>图片输出已取消，已生成 %1 张图片。</source>
        <translation>Picture export cancelled; %1 pictures were created.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>图片输出成功！</source>
        <translation>Pictures exported successfully!</translation>
    </message>
    <message>
        <location line="-176"/>
        <source>每条记录按这个字段的值输出几个图片，0 为不输出该记录；第 2 个起文件名后加“_2”、“_3”…</source>
        <translation>Each record is written as many times as this field says, 0 leaves the record out; from the second on the file name ends in &quot;_2&quot;, &quot;_3&quot; ...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>接续上次编号</source>
        <translation>Continue numbering</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>组合内容中的计数 {计数:起始,步长,位数} 接着本模板各页面上次输出的编号继续</source>
        <translation>The counters {计数:start,step,digits} of composed content go on from the last number written for each page of this template</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>份数字段：</source>
        <translation>Copies field:</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>（每条记录一张）</source>
        <translation>(one card per record)</translation>
    </message>
</context>
<context>
    <name>TMarginSet_F</name>
    <message>
        <location filename="../src/kartovo/printing/MarginSet_U.cpp" line="+91"/>
        <source>证件打印样式</source>
        <translation>Card Print Layout</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>页面：</source>
        <translation>Page:</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>证件大小（毫米）：</source>
        <translation>Card size (mm):</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>宽：</source>
        <translation>Width:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>高：</source>
        <translation>Height:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>打印间距（毫米）：</source>
        <translation>Spacing (mm):</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>行间距：</source>
        <translation>Row spacing:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>列间距：</source>
        <translation>Column spacing:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>页偏移（毫米）：</source>
        <translation>Page offset (mm):</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>左(&amp;L)：</source>
        <translation>&amp;Left:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>顶(&amp;T)：</source>
        <translation>&amp;Top:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>打印数目：</source>
        <translation>Cards per sheet:</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>行数：</source>
        <translation>Rows:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>列数：</source>
        <translation>Columns:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+82"/>
        <source>“%1”不是数值类型！</source>
        <translation>&quot;%1&quot; is not a number!</translation>
    </message>
    <message>
        <location line="+87"/>
        <source>请先保存页面！</source>
        <translation>Please save the page first!</translation>
    </message>
</context>
<context>
    <name>TOpenTemplate_F</name>
    <message>
        <location filename="../src/kartovo/library/OpenTemplate_U.cpp" line="+13"/>
        <source>打开模板</source>
        <translation>Open Template</translation>
    </message>
</context>
<context>
    <name>TPageSaveAs_F</name>
    <message>
        <location filename="../src/kartovo/pages/PageSaveAs_U.cpp" line="+15"/>
        <source>页面另存为</source>
        <translation>Save Page As</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
</context>
<context>
    <name>TPreview_F</name>
    <message>
        <location filename="../src/kartovo/printing/Preview_U.cpp" line="+42"/>
        <source>页宽</source>
        <translation>Page width</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>全页</source>
        <translation>Whole page</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>双页</source>
        <translation>Two pages</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>此页还没有设置证件样式，证件按默认的 10 毫米大小排列。请在“打印”菜单的“证件样式”中设置证件大小、行数和列数。</source>
        <translation>This page has no card layout yet; cards are laid out at the default size of 10 mm. Set the card size, rows and columns in &quot;Card Layout&quot; of the &quot;Print&quot; menu.</translation>
    </message>
    <message>
        <location line="+101"/>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>适合宽度</source>
        <translation>Whole page</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>放大至页宽</source>
        <translation>Page width</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>第一组</source>
        <translation>First group</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>上一组</source>
        <translation>Previous group</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>下一组</source>
        <translation>Next group</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>最后一组</source>
        <translation>Last group</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>打印设置</source>
        <translation>Print setup</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>矢量输出</source>
        <translation>Vector output</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>打印时文字为可搜索的文字，条码、线条和形状为矢量，图片按原分辨率嵌入一次</source>
        <translation>Prints text as searchable text, barcodes, lines and shapes as vectors, and each picture once at its own resolution</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>关闭预览</source>
        <translation>Close preview</translation>
    </message>
    <message>
        <location line="+165"/>
        <source>数据表：%1（%2 条记录）</source>
        <translation>Table: %1 (%2 records)</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>页码：%1 - %2</source>
        <translation>Pages %1 - %2</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>第 %1 / %2 页</source>
        <translation>Sheet %1 / %2</translation>
    </message>
    <message>
        <location line="+153"/>
        <source>按放得下的样式（%1 列 × %2 行）预览和打印吗？证件样式本身不变。</source>
        <translation>Preview and print with the layout that fits (%1 columns × %2 rows)? The card layout itself stays as it is.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>纸张放不下证件</source>
        <translation>The paper cannot hold the cards</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>按 %1 列 × %2 行</source>
        <translation>%1 columns × %2 rows</translation>
    </message>
    <message>
        <location filename="../src/kartovo/printing/PrintRunExecute.cpp" line="+55"/>
        <source>无法开始打印。</source>
        <translation>Printing cannot start.</translation>
    </message>
    <message>
        <location filename="../src/kartovo/printing/PrinterRelay.cpp" line="+243"/>
        <location line="+13"/>
        <location filename="../src/kartovo/printing/PrintRunExecute.cpp" line="+18"/>
        <source>打印失败。</source>
        <translation>Printing failed.</translation>
    </message>
    <message>
        <location filename="../src/kartovo/printing/PrintCommands.cpp" line="-144"/>
        <source>没有数据，不能预览！</source>
        <translation>There is no data to preview!</translation>
    </message>
</context>
<context>
    <name>TPrintLog_F</name>
    <message>
        <location filename="../src/kartovo/printing/PrintLog_U.cpp" line="+74"/>
        <source>打印记录</source>
        <translation>Print log</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>日期：</source>
        <translation>Date:</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>查找：标识、姓名、文件、原因、用户……</source>
        <translation>Find: key, name, file, reason, user...</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>模板：</source>
        <translation>Template:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>数据表：</source>
        <translation>Table:</translation>
    </message>
    <message>
        <location line="+17"/>
        <location line="+18"/>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>另存为 CSV...</source>
        <translation>Save as CSV...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>重新打印...</source>
        <translation>Print again...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <location line="+61"/>
        <location line="+1"/>
        <source>（全部）</source>
        <translation>(all)</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>共 %1 条记录</source>
        <translation>%1 entries</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>另存为 CSV</source>
        <translation>Save as CSV</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>打印记录.csv</source>
        <translation>print-log.csv</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>请先选中要重新打印的记录。</source>
        <translation>Select the entries to print again first.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>一次只能重新打印同一模板、同一数据表、同一页面的记录。</source>
        <translation>Only entries of one template, one table and one page can be printed again together.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>找不到模板“%1”，无法重新打印。</source>
        <translation>The template &quot;%1&quot; cannot be found; nothing can be printed again.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>选中的记录已不在数据表“%1”中，无法重新打印。</source>
        <translation>The selected records are no longer in the table &quot;%1&quot;; they cannot be printed again.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 条记录已不在数据表中（%2），是否只重新打印其余 %3 条？</source>
        <translation>%1 records are no longer in the table (%2). Print only the other %3 again?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>重新打印</source>
        <translation>Print again</translation>
    </message>
</context>
<context>
    <name>TProgress_F</name>
    <message>
        <location filename="../src/widgets/Progress_U.cpp" line="+16"/>
        <source>正在生成图片，请稍候..</source>
        <translation>Creating pictures, please wait..</translation>
    </message>
</context>
<context>
    <name>TReprintReason_F</name>
    <message>
        <location filename="../src/kartovo/printing/ReprintReason_U.cpp" line="+18"/>
        <source>重新打印</source>
        <translation>Print again</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>重新打印 %1 张证件的原因：</source>
        <translation>Why are %1 cards printed again?</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>其他：</source>
        <translation>Other:</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>请填写重新打印的原因。</source>
        <translation>Enter the reason for printing again.</translation>
    </message>
</context>
<context>
    <name>TSelectTable_F</name>
    <message>
        <location filename="../src/kartovo/fields/SelectTable_U.cpp" line="+33"/>
        <source>选择打印数据</source>
        <translation>Choose Print Data</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>数据表：</source>
        <translation>Table:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>页面：</source>
        <translation>Page:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>请选择一个数据表！</source>
        <translation>Please choose a table!</translation>
    </message>
</context>
<context>
    <name>TSetGrid_F</name>
    <message>
        <location filename="../src/kartovo/designer/SetGrid_U.cpp" line="+16"/>
        <source>显示网格</source>
        <translation>Show grid</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>网格设置</source>
        <translation>Grid Settings</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>横向间隔：</source>
        <translation>Horizontal spacing:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>纵向间隔：</source>
        <translation>Vertical spacing:</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>横向间隔</source>
        <translation>Horizontal spacing</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>纵向间隔</source>
        <translation>Vertical spacing</translation>
    </message>
</context>
<context>
    <name>TSizeDialog</name>
    <message>
        <location filename="../src/kartovo/designer/AlignDialogs.cpp" line="+28"/>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>宽度</source>
        <translation>Width</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+4"/>
        <source>不变</source>
        <translation>No Change</translation>
    </message>
    <message>
        <location line="-4"/>
        <location line="+4"/>
        <source>缩小到最小</source>
        <translation>Shrink to smallest</translation>
    </message>
    <message>
        <location line="-3"/>
        <location line="+4"/>
        <source>放大到最大</source>
        <translation>Grow to largest</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>宽度：</source>
        <translation>Width:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>高度</source>
        <translation>Height</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>高度：</source>
        <translation>Height:</translation>
    </message>
</context>
<context>
    <name>TTemplateEdit_F</name>
    <message>
        <location filename="../src/kartovo/library/TemplateEdit_U.cpp" line="+26"/>
        <source>新建模板</source>
        <translation>New Template</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>毫米</source>
        <translation>mm</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>说明：</source>
        <translation>Description:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>证件尺寸：</source>
        <translation>Card size:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>页面宽度：</source>
        <translation>Page width:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>页面高度：</source>
        <translation>Page height:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>像素：</source>
        <translation>Resolution (dpi):</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>第一页名称：</source>
        <translation>First page name:</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>第一页</source>
        <translation>Page 1</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>名称不能为空，请重新输入！</source>
        <translation>The name cannot be empty; please enter it again!</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>已存在该模板，请重新输入！</source>
        <translation>That template already exists; please enter another name!</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>页面名称不能超过%1个字节（一个汉字算两个字节），请重新输入！</source>
        <translation>A page name cannot be longer than %1 bytes (a Chinese character counts as two bytes); please enter it again!</translation>
    </message>
</context>
<context>
    <name>TTemplateManage_F</name>
    <message>
        <location filename="../src/kartovo/library/TemplateManage_U.cpp" line="+73"/>
        <source>%1（所在文件夹不允许删除其中的文件）</source>
        <translation>%1 (its folder does not allow deleting files in it)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1（文件被占用或没有删除权限）</source>
        <translation>%1 (the file is in use or may not be deleted)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>……另有 %1 项</source>
        <translation>... and %1 more</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>（文件夹本身无法删除）</source>
        <translation>(the folder itself cannot be deleted)</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>模板管理</source>
        <translation>Manage Templates</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>增加类型</source>
        <translation>Add Type</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>增加模板</source>
        <translation>Add Template</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>模板库：</source>
        <translation>Template library:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>1.在template目录下的文件夹相当于模板类型</source>
        <translation>1. The folders in the template folder are the template types</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>2.模板可以手工拷贝到template下和其子文件夹中</source>
        <translation>2. Templates can be copied by hand into the template folder and its sub-folders</translation>
    </message>
    <message>
        <location line="+37"/>
        <location line="+33"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="-31"/>
        <location line="+33"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="-29"/>
        <source>类型名称：</source>
        <translation>Type name:</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>毫米</source>
        <translation>mm</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>说明：</source>
        <translation>Description:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>页面宽度：</source>
        <translation>Page width:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>页面高度：</source>
        <translation>Page height:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>像素：</source>
        <translation>Resolution (dpi):</translation>
    </message>
    <message>
        <location line="+65"/>
        <source>正在编辑，请保存后再操作！</source>
        <translation>Editing in progress; save it first!</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>新建类型</source>
        <translation>New Type</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>新建模板</source>
        <translation>New Template</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>删除选择的类型名，包含的模板也将一起删除，是否继续?</source>
        <translation>Delete the selected type? The templates it holds will be deleted with it. Continue?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>删除选择的模板，是否继续？</source>
        <translation>Delete the selected template. Continue?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>删除选择项</source>
        <translation>Delete Selected Item</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>无法删除类型文件夹“%1”，以下内容没有删除：
%2</source>
        <translation>Cannot delete the type folder &quot;%1&quot;; these were not deleted:
%2</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+132"/>
        <source>无法删除模板文件“%1”：%2</source>
        <translation>Cannot delete the template file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="-93"/>
        <source>修改保存出错，请检查是否类型下有文件被占用或已存在该类型名！</source>
        <translation>Saving the change failed; check whether a file of the type is in use or the type name already exists!</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>已经存在该类型，请重新输入！</source>
        <translation>That type already exists; please enter another name!</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>无法创建类型文件夹“%1”。</source>
        <translation>Cannot create the type folder &quot;%1&quot;.</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>名称不能为空，请重新输入！</source>
        <translation>The name cannot be empty; please enter it again!</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>已存在该模板，请重新输入！</source>
        <translation>That template already exists; please enter another name!</translation>
    </message>
</context>
<context>
    <name>TTemplateSaveAs_F</name>
    <message>
        <location filename="../src/kartovo/library/TemplateSaveAs_U.cpp" line="+18"/>
        <source>模板另存为</source>
        <translation>Save Template As</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>模板名称：</source>
        <translation>Template name:</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>模板名称不能为空！</source>
        <translation>The template name cannot be empty!</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>模板已存在，请重新输入！</source>
        <translation>The template already exists; please enter another name!</translation>
    </message>
</context>
<context>
    <name>TXLSheetDesigner</name>
    <message>
        <location filename="../src/tabulix/XLSheet_U.cpp" line="+55"/>
        <source>数据编辑</source>
        <translation>Data Editor</translation>
    </message>
    <message>
        <location line="+34"/>
        <location filename="../src/tabulix/XLSheetTables.cpp" line="+227"/>
        <source>新建表</source>
        <translation>New Table</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/tabulix/XLSheetTables.cpp" line="+35"/>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>删除表</source>
        <translation>Delete Table</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>另存为...</source>
        <translation>Save As...</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/tabulix/XLSheetPrint.cpp" line="+83"/>
        <location filename="../src/tabulix/XLSheetTables.cpp" line="-78"/>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>数据查找</source>
        <translation>Find Data</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>撤消</source>
        <translation>Undo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+199"/>
        <location filename="../src/tabulix/XLSheetTables.cpp" line="+116"/>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location line="-197"/>
        <location line="+1"/>
        <location line="+197"/>
        <source>删除单元格</source>
        <translation>Delete Cells</translation>
    </message>
    <message>
        <location line="-196"/>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>插入行</source>
        <translation>Insert Row</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>删除行</source>
        <translation>Delete Row</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>行高度...</source>
        <translation>Row Height...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>列宽度...</source>
        <translation>Column Width...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>导入数据</source>
        <translation>Import Data</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>打印选中的记录...</source>
        <translation>Print Selected Records...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>在 Kartovo 中打印选中的行的证件 (Ctrl+P)</source>
        <translation>Print the cards of the selected rows in Kartovo (Ctrl+P)</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>等于</source>
        <translation>Equals</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>左匹配</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>右匹配</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>包含</source>
        <translation>Contains</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>查找内容：</source>
        <translation>Find what:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>字段：</source>
        <translation>Field:</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>格式(&amp;M)</source>
        <translation>For&amp;mat</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <location line="+112"/>
        <source>无法创建文件夹“%1”</source>
        <translation>Cannot create the folder &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+258"/>
        <source>行高度</source>
        <translation>Row Height</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>输入行的高度:</source>
        <translation>Row height:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>列宽度</source>
        <translation>Column Width</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>输入列的宽度:</source>
        <translation>Column width:</translation>
    </message>
    <message>
        <location filename="../src/tabulix/XLSheetTables.cpp" line="-215"/>
        <source>数据表“%1”的文件在载入之后已被其他程序修改（例如导入了记录）。
重新载入：放弃这里的修改，显示文件现在的内容；
覆盖：用这里的数据替换文件，其他程序的修改将丢失；
另存为：把这里的数据存为一个新表，文件保持不变。</source>
        <translation>The file of table &quot;%1&quot; was changed by another program after it was loaded (for example, records were imported).
Reload: drop the changes made here and show what the file holds now;
Overwrite: replace the file with the data here; the other program&apos;s changes are lost;
Save As: save the data here as a new table and leave the file as it is.</translation>
    </message>
    <message>
        <location filename="../src/tabulix/XLSheetPrint.cpp" line="+0"/>
        <location filename="../src/tabulix/XLSheetTables.cpp" line="+5"/>
        <location line="+94"/>
        <source>保存数据</source>
        <translation>Save Data</translation>
    </message>
    <message>
        <location filename="../src/tabulix/XLSheetTables.cpp" line="-94"/>
        <source>重新载入</source>
        <translation>Reload</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>覆盖</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <location line="+69"/>
        <source>另存为..</source>
        <translation>Save As..</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+4"/>
        <location line="+65"/>
        <location line="+4"/>
        <location line="+31"/>
        <location line="+5"/>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <location line="-105"/>
        <source>数据文件已经存在，保存失败！</source>
        <translation>The data file already exists; not saved!</translation>
    </message>
    <message>
        <location filename="../src/tabulix/XLSheetPrint.cpp" line="-18"/>
        <location filename="../src/tabulix/XLSheetPrinted.cpp" line="+73"/>
        <source>没有打开的数据表。</source>
        <translation>No data table is open.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>请先选中要打印的记录（行）。</source>
        <translation>Select the records (rows) to print first.</translation>
    </message>
    <message>
        <location filename="../src/tabulix/XLSheetTables.cpp" line="+17"/>
        <source>修改数据没有保存，是否保存？</source>
        <translation>The changed data is not saved. Save it?</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>不保存</source>
        <translation>Don&apos;t Save</translation>
    </message>
    <message>
        <location filename="../src/tabulix/XLSheetPrint.cpp" line="+5"/>
        <source>选中的都是空行，空行不是数据表中的记录，没有可打印的证件。</source>
        <translation>Only empty rows are selected: an empty row is no record of the table, so there is no card to print.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>打印的是已保存的数据：修改数据没有保存，要先保存才能打印。是否保存？</source>
        <translation>The print uses the saved data: the changes are not saved yet and must be saved before printing. Save them?</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>数据表已重新载入或另存为新表，请重新选中要打印的记录。</source>
        <translation>The data table was reloaded or saved as a new table; select the records to print again.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>数据表“%1”的文件在载入之后已被其他程序修改，现已重新载入，请重新选中要打印的记录。</source>
        <translation>The file of table &quot;%1&quot; was changed by another program after it was loaded. It has been loaded again; select the records to print again.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>找不到数据表文件夹“%1”所属的模板，无法打印。</source>
        <translation>The template that the data table folder “%1” belongs to cannot be found; nothing can be printed.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>无法启动“%1”。</source>
        <translation>Cannot start “%1”.</translation>
    </message>
    <message>
        <location filename="../src/tabulix/XLSheetTables.cpp" line="+26"/>
        <source>数据已保存！</source>
        <translation>Data saved!</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>数据文件已经存在，创建失败！</source>
        <translation>The data file already exists; not created!</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>请先定义好数据结构！</source>
        <translation>Please define the data structure first!</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>数据文件不存在，重命名失败！</source>
        <translation>The data file does not exist; not renamed!</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>数据表[%1]已经存在，保存失败！</source>
        <translation>Table [%1] already exists; not saved!</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>无法将文件“%1”改名为“%2”</source>
        <translation>Cannot rename the file &quot;%1&quot; to &quot;%2&quot;</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>是否确定删除选择的数据表？</source>
        <translation>Delete the selected table?</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>无法删除文件“%1”</source>
        <translation>Cannot delete the file &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+53"/>
        <source>数据表“%1”的文件在载入之后已被其他程序修改，请先保存（可选择重新载入）再导入数据。</source>
        <translation>The file of table &quot;%1&quot; was changed by another program after it was loaded; save first (you may choose to reload) and then import.</translation>
    </message>
    <message>
        <location line="-162"/>
        <source>数据表“%1”已保存</source>
        <translation>Table “%1” saved</translation>
    </message>
    <message>
        <location filename="../src/tabulix/XLSheet_U.cpp" line="-138"/>
        <source>输入</source>
        <translation>Enter</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <location line="-378"/>
        <source>网格线 开/关</source>
        <translation>Grid Lines On / Off</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>行列标题 开/关</source>
        <translation>Titles On / Off</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>持续编辑 开/关</source>
        <translation>Permanent Edit On / Off</translation>
    </message>
    <message>
        <location line="-16"/>
        <source>选择未打印的记录</source>
        <translation>Select records not printed</translation>
    </message>
    <message>
        <location filename="../src/tabulix/XLSheetPrinted.cpp" line="-22"/>
        <source>%1：最近一次打印于 %2，共打印 %3 次</source>
        <translation>%1: last printed %2, printed %3 times</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1（%2 次）</source>
        <translation>%1 (%2 times)</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>这个数据表的记录都已打印过。</source>
        <translation>Every record of this table has been printed.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>已选中 %1 条未打印的记录</source>
        <translation>%1 records not printed are selected</translation>
    </message>
</context>
<context>
    <name>TableCellNames</name>
    <message>
        <location filename="../src/core/data/TableCellNames.cpp" line="+21"/>
        <source>单元格 [%1, %2]</source>
        <translation>Cell [%1, %2]</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>单元格 [%1, %2 : %3, %4]</source>
        <translation>Cells [%1, %2 : %3, %4]</translation>
    </message>
</context>
<context>
    <name>TableFiles</name>
    <message>
        <location filename="../src/core/data/TableFiles.cpp" line="+50"/>
        <source>表名“%1”无效：表名不能为空，不能以“.”开头或结尾，不能含有“..”、路径分隔符或下列字符之一：\ / : * ? &quot; &lt; &gt; |</source>
        <translation>Table name &quot;%1&quot; is invalid: a table name cannot be empty, cannot begin or end with &quot;.&quot;, and cannot contain &quot;..&quot;, a path separator or one of these characters: \ / : * ? &quot; &lt; &gt; |</translation>
    </message>
</context>
<context>
    <name>TableSheetModel</name>
    <message>
        <location filename="../src/core/data/TableSheetModel.cpp" line="+393"/>
        <source>整数</source>
        <translation>integer</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>数值</source>
        <translation>number</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>第 %1 行字段“%2”的值“%3”不是有效的%4，数据没有保存。</source>
        <translation>Row %1, field &quot;%2&quot;: the value &quot;%3&quot; is not a valid %4; the data was not saved.</translation>
    </message>
</context>
<context>
    <name>Tabout_F</name>
    <message>
        <location filename="../src/kartovo/app/about_U.cpp" line="+13"/>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>证件设计与批量打印系统</source>
        <translation>ID card design and batch printing system</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>设计证件、胸卡和证书（文字、照片、条码、图形），绑定数据字段，从照片文件夹或工作簿导入持证人，批量打印或为每张证件输出一张图片。同时提供数据编辑程序 Tabulix 和命令行程序 kartovo-cli。</source>
        <translation>Design ID cards, badges and certificates (text, photos, barcodes, shapes), bind them to data fields, import card holders from a photo folder or a workbook, and print them in batches or write one picture per card. Comes with the data editor Tabulix and the command-line program kartovo-cli.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>版权所有 © 2026 Kartovo 开发组。保留所有权利。</source>
        <translation>Copyright © 2026 the Kartovo developers. All rights reserved.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Kartovo 开发组</source>
        <translation>The Kartovo developers</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Tabulix</name>
    <message>
        <location filename="../src/tabulix/Dialogs.cpp" line="+9"/>
        <source>Kartovo-数据编辑</source>
        <translation>Kartovo - Data Editor</translation>
    </message>
    <message>
        <location filename="../src/tabulix/main.cpp" line="+57"/>
        <source>数据表文件夹“%1”不在程序文件夹“%2”之中，数据编辑程序不会在那里创建文件夹或数据表。</source>
        <translation>The table folder &quot;%1&quot; is not inside the program folder &quot;%2&quot;; the data editor will not create folders or tables there.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>字段列表“%1”无效：%2</source>
        <translation>The field list &quot;%1&quot; is invalid: %2</translation>
    </message>
</context>
<context>
    <name>TemplateChecks</name>
    <message>
        <location filename="../src/core/document/TemplateChecks.cpp" line="+44"/>
        <source>页面“%1”：%2</source>
        <translation>Page &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>页面尺寸无效，宽和高必须大于 0 并且不能过大！</source>
        <translation>Invalid page size: width and height must be greater than 0 and not too large!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>（%1 × %2 像素；每边最多 %3 像素）</source>
        <translation>(%1 × %2 pixels; at most %3 pixels a side)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>分辨率 %1 无效：应为 1 到 %2 之间的整数（0 表示 72）</source>
        <translation>Invalid resolution %1: it must be a whole number from 1 to %2 (0 means 72)</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>页面名称不能为空！</source>
        <translation>The page name cannot be empty!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>页面名称“%1”超过%2个字节（一个汉字算两个字节）</source>
        <translation>Page name &quot;%1&quot; is longer than %2 bytes (a Chinese character counts as two bytes)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>模板名称超过%1个字节（一个汉字算两个字节）</source>
        <translation>The template name is longer than %1 bytes (a Chinese character counts as two bytes)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>模板说明超过%1个字节（一个汉字算两个字节）</source>
        <translation>The template description is longer than %1 bytes (a Chinese character counts as two bytes)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>模板的默认页面：%1</source>
        <translation>The template&apos;s default page: %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>字段“%1”的类型 %2 无效：应为 0（文本）、1（图片）或 2（数字）</source>
        <translation>Field &quot;%1&quot; has the invalid type %2: it must be 0 (text), 1 (picture) or 2 (number)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>字段“%1”的长度 %2 无效</source>
        <translation>Field &quot;%1&quot; has the invalid length %2</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>已存在相同名称的页面：“%1”</source>
        <translation>A page with the same name already exists: &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="-59"/>
        <source>页面宽度</source>
        <translation>Page width</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>页面高度</source>
        <translation>Page height</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>像素</source>
        <translation>Resolution</translation>
    </message>
</context>
<context>
    <name>TemplateDocument</name>
    <message>
        <location filename="../src/core/document/TemplateDocument.cpp" line="+53"/>
        <source>模板“%1”正由另一个程序打开（%2），请先在那里关闭它。</source>
        <translation>The template &quot;%1&quot; is open in another program (%2); close it there first.</translation>
    </message>
    <message>
        <location line="+92"/>
        <source>页面名称不能为空！</source>
        <translation>The page name cannot be empty!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>已存在名为“%1”的页面，请换一个名称。</source>
        <translation>A page named &quot;%1&quot; already exists; please choose another name.</translation>
    </message>
    <message>
        <location line="+168"/>
        <source>模板名称“%1”不能用作文件名，请用“模板另存...”保存。</source>
        <translation>The template name &quot;%1&quot; cannot be used as a file name; save it with &quot;Save Template As...&quot;.</translation>
    </message>
</context>
<context>
    <name>TemplateFile</name>
    <message>
        <location filename="../src/core/document/TemplateFile.cpp" line="+214"/>
        <source>不是模板文件：缺少模板字段。</source>
        <translation>Not a template file: the template fields are missing.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>模板文件中没有模板记录。</source>
        <translation>The template file holds no template record.</translation>
    </message>
    <message>
        <location line="+83"/>
        <source>模板“%1”的数据文件夹会在 table 文件夹之外，不能使用。</source>
        <translation>The data folder of the template &quot;%1&quot; would lie outside the table folder; it cannot be used.</translation>
    </message>
</context>
<context>
    <name>TemplateJson</name>
    <message>
        <location filename="../src/cli/TemplateJson.cpp" line="+55"/>
        <source>JSON 嵌套层次过深</source>
        <translation>JSON nested too deeply</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>base64 数据无效</source>
        <translation>Invalid base64 data</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>&quot;%1&quot; 应为数值</source>
        <translation>&quot;%1&quot; must be a number</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&quot;%1&quot; 应为整数</source>
        <translation>&quot;%1&quot; must be an integer</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>&quot;%1&quot; 应为文本</source>
        <translation>&quot;%1&quot; must be text</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>页面 &quot;%1&quot; 的内容已损坏</source>
        <translation>The content of page &quot;%1&quot; is damaged</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>不是模板 JSON 文件（缺少 &quot;format&quot;: &quot;%1&quot;）</source>
        <translation>Not a template JSON file (&quot;format&quot;: &quot;%1&quot; is missing)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>不支持的模板 JSON 版本</source>
        <translation>Unsupported template JSON version</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&quot;fields&quot; 应为数组</source>
        <translation>&quot;fields&quot; must be an array</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&quot;pages&quot; 应为数组</source>
        <translation>&quot;pages&quot; must be an array</translation>
    </message>
    <message>
        <location line="+26"/>
        <location line="+5"/>
        <source>页面 &quot;%1&quot;：%2</source>
        <translation>Page &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>页面 &quot;%1&quot; 的 &quot;content&quot; 应为对象</source>
        <translation>The &quot;content&quot; of page &quot;%1&quot; must be an object</translation>
    </message>
</context>
<context>
    <name>TemplateLibrary</name>
    <message>
        <location filename="../src/kartovo/library/LibraryTree.cpp" line="+212"/>
        <source>模板库</source>
        <translation>Template Library</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>名称中不能含有路径分隔符、“..”或文件系统不允许的字符（\ / : * ? &quot; &lt; &gt; |），也不能以空格或“.”结尾，请重新输入！</source>
        <translation>A name cannot contain a path separator, &quot;..&quot; or a character the file system does not allow (\ / : * ? &quot; &lt; &gt; |), and cannot end with a space or &quot;.&quot;; please enter it again!</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>名称不能超过%1个字节（一个汉字算两个字节），请重新输入！</source>
        <translation>A name cannot be longer than %1 bytes (a Chinese character counts as two bytes); please enter it again!</translation>
    </message>
</context>
<context>
    <name>ValuePattern</name>
    <message>
        <location filename="../src/core/document/ValuePattern.cpp" line="+120"/>
        <source>第 %1 个字符：%2</source>
        <translation>Character %1: %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>“}”前面没有对应的“{”（字面的花括号写作“}}”）。</source>
        <translation>&quot;}&quot; has no matching &quot;{&quot; before it (write a literal brace as &quot;}}&quot;).</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>“{”没有对应的“}”（字面的花括号写作“{{”）。</source>
        <translation>&quot;{&quot; has no matching &quot;}&quot; (write a literal brace as &quot;{{&quot;).</translation>
    </message>
    <message>
        <location line="-72"/>
        <location line="+25"/>
        <location line="+56"/>
        <source>花括号里没有字段名。</source>
        <translation>There is no field name inside the braces.</translation>
    </message>
    <message>
        <location line="-89"/>
        <source>计数应写作 {计数:起始,步长,位数}：三个整数，起始不小于 0，步长不小于 1，位数 0 到 18，如 {计数:1,1,6}。</source>
        <translation>a counter is written {计数:start,step,digits}: three whole numbers, a start from 0, a step from 1 and 0 to 18 digits, such as {计数:1,1,6}.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>“:”后面缺少日期格式，如 {入职日期+4年:yyyy年M月d日}。</source>
        <translation>a date format is missing after &quot;:&quot;, such as {入职日期+4年:yyyy年M月d日}.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>日期的偏移 %1 太大（最多 %2）。</source>
        <translation>the date offset %1 is too large (at most %2).</translation>
    </message>
    <message>
        <location line="+138"/>
        <source>字段“%1”的值“%2”不是日期（证件保留设计时的内容）</source>
        <translation>the value &quot;%2&quot; of the field &quot;%1&quot; is not a date (the card keeps its designed content)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>字段“%1”没有日期（证件保留设计时的内容）</source>
        <translation>the field &quot;%1&quot; holds no date (the card keeps its designed content)</translation>
    </message>
</context>
<context>
    <name>Workbook</name>
    <message>
        <location filename="../src/core/data/WorkbookReader.cpp" line="+22"/>
        <source>文件“%1”已损坏或不是有效的工作簿，无法读取。</source>
        <translation>The file &quot;%1&quot; is damaged or not a valid workbook and cannot be read.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>文件“%1”的数据超过 %2 MB，拒绝读取。</source>
        <translation>The file &quot;%1&quot; holds more than %2 MB of data; not read.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>文件“%1”的工作表“%2”超过 %3 行，拒绝读取。</source>
        <translation>Sheet &quot;%2&quot; of the file &quot;%1&quot; has more than %3 rows; not read.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>文件“%1”的工作表“%2”超过 %3 列，拒绝读取。</source>
        <translation>Sheet &quot;%2&quot; of the file &quot;%1&quot; has more than %3 columns; not read.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>文件“%1”的工作表“%2”过大，拒绝读取。</source>
        <translation>Sheet &quot;%2&quot; of the file &quot;%1&quot; is too large; not read.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>无法打开文件“%1”。</source>
        <translation>Cannot open the file &quot;%1&quot;.</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>工作簿“%1”中没有第 %2 个工作表。</source>
        <translation>The workbook &quot;%1&quot; has no sheet number %2.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>工作簿“%1”中没有工作表“%2”。</source>
        <translation>The workbook &quot;%1&quot; has no sheet &quot;%2&quot;.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>工作簿或 CSV 文件 (*.xls *.xlsx *.ods *.fods *.csv *.XLS *.XLSX *.ODS *.FODS *.CSV)</source>
        <translation>Workbooks or CSV files (*.xls *.xlsx *.ods *.fods *.csv *.XLS *.XLSX *.ODS *.FODS *.CSV)</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>不支持的文件类型：“%1”（只能导入 .xls、.xlsx、.ods、.fods 和 .csv 文件）。</source>
        <translation>Unsupported file type: &quot;%1&quot; (only .xls, .xlsx, .ods, .fods and .csv files can be imported).</translation>
    </message>
</context>
<context>
    <name>barcode</name>
    <message>
        <location filename="../src/core/barcode/Barcode.cpp" line="+31"/>
        <source>字符“%1”不能用 %2 条码表示。</source>
        <translation>The character &quot;%1&quot; cannot be shown in a %2 barcode.</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>Interleaved 2 of 5</source>
        <translation>Interleaved 2 of 5</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Industrial 2 of 5</source>
        <translation>Industrial 2 of 5</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Matrix 2 of 5</source>
        <translation>Matrix 2 of 5</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Code 39</source>
        <translation>Code 39</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Code 39 全 ASCII</source>
        <translation>Code 39 Full ASCII</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Code 128 A</source>
        <translation>Code 128 A</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Code 128 B</source>
        <translation>Code 128 B</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Code 128 C</source>
        <translation>Code 128 C</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Code 93</source>
        <translation>Code 93</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Code 93 全 ASCII</source>
        <translation>Code 93 Full ASCII</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>MSI</source>
        <translation>MSI</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>POSTNET</source>
        <translation>POSTNET</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Codabar</source>
        <translation>Codabar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>EAN-8</source>
        <translation>EAN-8</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>EAN-13</source>
        <translation>EAN-13</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>UPC-A</source>
        <translation>UPC-A</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>UPC-E（数制 0）</source>
        <translation>UPC-E (number system 0)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>UPC-E（数制 1）</source>
        <translation>UPC-E (number system 1)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>UPC 两位附加码</source>
        <translation>UPC 2-digit supplement</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>UPC 五位附加码</source>
        <translation>UPC 5-digit supplement</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>GS1-128 A</source>
        <translation>GS1-128 A</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>GS1-128 B</source>
        <translation>GS1-128 B</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>GS1-128 C</source>
        <translation>GS1-128 C</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>QR 码</source>
        <translation>QR Code</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Data Matrix</source>
        <translation>Data Matrix</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>PDF417</source>
        <translation>PDF417</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Aztec 码</source>
        <translation>Aztec Code</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>汉信码</source>
        <translation>Han Xin Code</translation>
    </message>
    <message>
        <location line="+269"/>
        <source>Codebar 的起始符和终止符（A、B、C、D）只能成对出现在首尾。</source>
        <translation>Codabar start and stop characters (A, B, C, D) may only appear as a pair, at the beginning and the end.</translation>
    </message>
    <message>
        <location line="+98"/>
        <source>Barcode must be numeric.</source>
        <translation>Barcode must be numeric.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>未知的条码类型 %1。</source>
        <translation>Unknown barcode type %1.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 是二维码，没有条的排列。</source>
        <translation>%1 is a 2D code and has no bar sequence.</translation>
    </message>
    <message>
        <location filename="../src/core/barcode/Code128.cpp" line="+57"/>
        <source>%1 条码的数字必须成对出现（位数为偶数）。</source>
        <translation>The digits of a %1 barcode must come in pairs (an even number of digits).</translation>
    </message>
    <message>
        <location filename="../src/core/barcode/EanUpc.cpp" line="+46"/>
        <source>%1 条码需要 %2 位数字（或连同校验位 %3 位）。</source>
        <translation>A %1 barcode needs %2 digits (or %3 with the check digit).</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+54"/>
        <source>校验位错误，应为 %1。</source>
        <translation>Wrong check digit; it should be %1.</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>%1 条码的数制位必须是 %2。</source>
        <translation>The number system digit of a %1 barcode must be %2.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 条码需要 6 位数字（或连同数制位 7 位，再连同校验位 8 位）。</source>
        <translation>A %1 barcode needs 6 digits (7 with the number system digit, 8 with the check digit as well).</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>%1 条码需要 %2 位数字。</source>
        <translation>A %1 barcode needs %2 digits.</translation>
    </message>
    <message>
        <location filename="../src/core/barcode/MatrixCode.cpp" line="+108"/>
        <source>%1 不是二维码。</source>
        <translation>%1 is not a 2D code.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>纠错等级 %1 不适用于 %2。</source>
        <translation>Error correction level %1 does not apply to %2.</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+14"/>
        <source>内容含有无效的字符。</source>
        <translation>The content holds invalid characters.</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+14"/>
        <source>内容太长，%1 容纳不下。</source>
        <translation>The content is too long to fit in %1.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 不能表示这些内容。</source>
        <translation>%1 cannot represent this content.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 无法编码（%2）。</source>
        <translation>%1 cannot be encoded (%2).</translation>
    </message>
</context>
<context>
    <name>files</name>
    <message>
        <location filename="../src/core/common/AtomicFile.cpp" line="+18"/>
        <location filename="../src/core/output/CardImaging.cpp" line="-3"/>
        <source>无法写入文件 &quot;%1&quot;：%2</source>
        <translation>Cannot write the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>文件是只读的</source>
        <translation>the file is read-only</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>文件夹是只读的</source>
        <translation>the folder is read-only</translation>
    </message>
    <message>
        <location filename="../src/core/common/BoundedRead.cpp" line="+23"/>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 字节</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>这是文件夹，不是文件</source>
        <translation>this is a folder, not a file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>不是普通文件（设备、管道或套接字）</source>
        <translation>not a regular file (a device, pipe or socket)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>文件超过 %1</source>
        <translation>the file is larger than %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+19"/>
        <source>文件不存在</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <location line="+65"/>
        <source>无法读取文件 &quot;%1&quot;：%2</source>
        <translation>Cannot read the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location filename="../src/core/common/FileLock.cpp" line="+46"/>
        <source>未知程序</source>
        <translation>unknown program</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>本机</source>
        <translation>this computer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>进程 %1，程序 %2，主机 %3</source>
        <translation>process %1, program %2, host %3</translation>
    </message>
    <message>
        <location line="+71"/>
        <source>文件“%1”正由另一个程序修改（%2），请等它完成后再试</source>
        <translation>The file &quot;%1&quot; is being changed by another program (%2); try again when it has finished</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>持有者未知</source>
        <translation>holder unknown</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>无法锁定文件“%1”：不能在它的文件夹中建立锁文件（文件夹不存在或没有写入权限）</source>
        <translation>Cannot lock the file &quot;%1&quot;: no lock file can be made in its folder (the folder does not exist or is not writable)</translation>
    </message>
    <message>
        <location filename="../src/core/common/FileStamp.cpp" line="+71"/>
        <source>文件“%1”在载入之后已被其他程序修改，为免丢失对方的数据，没有保存</source>
        <translation>The file &quot;%1&quot; was changed by another program after it was loaded; it was not saved, so that the other program&apos;s data is not lost</translation>
    </message>
    <message>
        <location filename="../src/core/output/PrintSettings.cpp" line="+26"/>
        <source>无法写入文件 &quot;%1&quot;。</source>
        <translation>Cannot write the file &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>kartovo-cli</name>
    <message>
        <location filename="../src/cli/Cli.cpp" line="+25"/>
        <source>缺少选项 %1</source>
        <translation>missing option %1</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>选项 %1 需要不小于 %2 的整数</source>
        <translation>option %1 needs an integer not less than %2</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>选项 %1 不带值</source>
        <translation>option %1 takes no value</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>未知选项 %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>选项 %1 缺少值</source>
        <translation>option %1 needs a value</translation>
    </message>
    <message>
        <location filename="../src/cli/CliTemplate.cpp" line="+30"/>
        <source>没有数据表 &quot;%1&quot;（模板的数据文件夹中还没有数据表）</source>
        <translation>no table &quot;%1&quot; (the template&apos;s table folder holds no tables yet)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>没有数据表 &quot;%1&quot;（现有数据表：%2）</source>
        <translation>no table &quot;%1&quot; (tables: %2)</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>找不到模板文件 &quot;%1&quot;</source>
        <translation>template file &quot;%1&quot; not found</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>模板 &quot;%1&quot; 不在某个程序文件夹的 template 文件夹中；请用 --program-folder 指定程序文件夹</source>
        <translation>template &quot;%1&quot; is not in the template folder of a program folder; name the program folder with --program-folder</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>警告：第 %1 条记录：%2（证件保留设计时的内容）</source>
        <translation>warning: record %1: %2 (the card keeps the designed content)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>警告：另有 %1 处无法合并的内容</source>
        <translation>warning: %1 more contents could not be merged</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>--paper 不认识纸张 &quot;%1&quot;（例如 A4、A5、B5、Letter）</source>
        <translation>--paper does not know the paper &quot;%1&quot; (for example A4, A5, B5, Letter)</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdDump.cpp" line="+33"/>
        <source>用法: kartovo-cli dump --table FILE.DBF [--format csv|json]
把数据表的全部记录写到标准输出（CSV 带表头，或 JSON 对象数组）。</source>
        <translation>Usage: kartovo-cli dump --table FILE.DBF [--format csv|json]
Writes all records of a table to standard output (CSV with a header row, or a JSON array of objects).</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>--format 只能是 csv 或 json</source>
        <translation>--format must be csv or json</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdExport.cpp" line="+49"/>
        <source>--format 只能是 jpg 或 bmp</source>
        <translation>--format must be jpg or bmp</translation>
    </message>
    <message>
        <location filename="../src/cli/CliTemplate.cpp" line="-73"/>
        <location filename="../src/cli/CmdExport.cpp" line="+11"/>
        <source>模板中没有页面 &quot;%1&quot;（现有页面：%2）</source>
        <translation>the template has no page &quot;%1&quot; (pages: %2)</translation>
    </message>
    <message>
        <location line="-9"/>
        <location filename="../src/cli/CmdExport.cpp" line="+5"/>
        <source>模板没有已保存的页面</source>
        <translation>the template has no saved pages</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdCheck.cpp" line="+75"/>
        <location line="+5"/>
        <location filename="../src/cli/CmdExport.cpp" line="+12"/>
        <location line="+7"/>
        <location filename="../src/cli/CmdImport.cpp" line="+108"/>
        <location line="+25"/>
        <location filename="../src/cli/CmdImportDb.cpp" line="+110"/>
        <source>数据表 &quot;%1&quot; 没有字段 &quot;%2&quot;</source>
        <translation>table &quot;%1&quot; has no field &quot;%2&quot;</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>检查记录</source>
        <translation>Checking records</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>纸张</source>
        <translation>Paper</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdExport.cpp" line="+19"/>
        <source>检查发现 %1 个问题，没有输出图片</source>
        <translation>the check found %1 problems; no pictures were written</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>输出图片</source>
        <translation>Exporting pictures</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>已输出 %1 个图片（%2 条记录）到 %3</source>
        <translation>Wrote %1 pictures (%2 records) to %3</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdImport.cpp" line="-66"/>
        <source>--lock-wait 应为 0 到 3600 之间的秒数：%1</source>
        <translation>--lock-wait must be a number of seconds from 0 to 3600: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>模板 &quot;%1&quot; 还没有数据结构</source>
        <translation>template &quot;%1&quot; has no data structure yet</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>导入记录</source>
        <translation>Importing records</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>找不到文件夹 &quot;%1&quot;</source>
        <translation>folder &quot;%1&quot; not found</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>请用 --file-name-field 或 --full-path-field 指定接收文件名或路径的字段</source>
        <translation>name the field that receives the file name or path with --file-name-field or --full-path-field</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>工作簿 &quot;%1&quot; 没有工作表</source>
        <translation>workbook &quot;%1&quot; has no sheets</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>工作簿中没有工作表 &quot;%1&quot;（现有：%2）</source>
        <translation>the workbook has no sheet &quot;%1&quot; (sheets: %2)</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../src/cli/CmdImportDb.cpp" line="-8"/>
        <source>请至少给出一个 --bind 列名=字段名</source>
        <translation>give at least one --bind COLUMN=FIELD</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../src/cli/CmdImportDb.cpp" line="+5"/>
        <source>--bind 应写作 列名=字段名：%1</source>
        <translation>--bind must be written COLUMN=FIELD: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>工作表 &quot;%1&quot; 没有列 &quot;%2&quot;（现有列：%3）</source>
        <translation>sheet &quot;%1&quot; has no column &quot;%2&quot; (columns: %3)</translation>
    </message>
    <message>
        <location line="+4"/>
        <location filename="../src/cli/CmdImportDb.cpp" line="+5"/>
        <source>已绑定该字段，请重新选择</source>
        <translation>That field is already bound; choose another</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>已导入 %1 条记录到数据表 &quot;%2&quot;</source>
        <translation>Imported %1 records into table &quot;%2&quot;</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdPrint.cpp" line="+93"/>
        <source>请给出 --pdf 或 --printer 之一</source>
        <translation>give one of --pdf or --printer</translation>
    </message>
    <message>
        <location filename="../src/cli/CliTemplate.cpp" line="+11"/>
        <source>页面 &quot;%1&quot; 还没有保存内容</source>
        <translation>page &quot;%1&quot; has no saved content yet</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdPrint.cpp" line="-30"/>
        <source>用法: kartovo-cli print --template FILE.tml --table NAME [--page NAME]
                        (--pdf FILE | --printer NAME) [--threads N] [--program-folder DIR]
                        [--records 5-20,31] [--start-slot N] [--offset X,Y] [--scale X,Y]
                        [--back NAME [--turn long|short]] [--copies N] [--paper A4 [--landscape]]
                        [--copies-field FIELD] [--continue-count] [--vector] [--strict]
                        [--unprinted | --resume RUN] [--reason TEXT]
把数据表的记录合并到页面（默认第一页），按该页面的证件打印样式（行数、列数、证件大小、
间距、页偏移）排到 A4 纸上，打印到 PDF 文件或指定的打印机。证件按页面的完整分辨率输出。
  --records     只打印这些记录（从 1 起的记录号和范围，如 5-20,31）
  --start-slot  第一张证件放在第一页的第 N 个位置（从 1 起，逐行从左到右），用于已用过一部分的卡纸
  --offset      本次打印整体偏移 X,Y 毫米（校准打印机，正数向右、向下）
  --scale       本次打印整体缩放 X,Y 百分比（校准打印机，100 为不缩放）
  --back        双面：每页正面之后打印一页该页面的反面，反面证件落在正面证件的背后
  --turn        纸张翻面的方式：long 沿长边翻（默认；纵向纸左右互换，横向纸上下互换），short 沿短边翻
  --copies      每张纸打印 N 份（逐份打印整个范围）
  --copies-field 每条记录按该字段的值打印几张证件（0 为不打印该记录），每张证件单独计数
  --continue-count 组合内容中的 {计数:起始,步长,位数} 接着本模板本页面上次打印的编号继续，
                只有真正输出的证件才用掉编号
  --paper       纸张（A4、A5、B5、Letter 等，默认 A4）；--landscape 横向。纸张放不下证件样式时不打印，并说明放得下的样式
  --vector      矢量输出：文字为可搜索的文字，条码、线条和形状为矢量，图片按原分辨率嵌入一次
  --strict      先检查全部记录（同 kartovo-cli check），有问题时不打印，列出问题并以退出码 3 结束
  --unprinted   只打印该页面还没有打印过的记录（按打印记录；可与 --records 同用）
  --resume      继续打印记录中停下的运行 RUN 还没有送出的证件（模板、数据表、页面取自该运行）
  --reason      重新打印的原因（如 补办、损坏、信息变更），记入打印记录
每张送出的证件记入程序文件夹的打印记录（见 kartovo-cli log）。</source>
        <translation>Usage: kartovo-cli print --template FILE.tml --table NAME [--page NAME]
                         (--pdf FILE | --printer NAME) [--threads N] [--program-folder DIR]
                         [--records 5-20,31] [--start-slot N] [--offset X,Y] [--scale X,Y]
                         [--back NAME [--turn long|short]] [--copies N] [--paper A4 [--landscape]]
                         [--copies-field FIELD] [--continue-count] [--vector] [--strict]
                         [--unprinted | --resume RUN] [--reason TEXT]
Merges the records of the table into the page (the first page by default), lays the cards out on
A4 sheets with the page&apos;s card print layout (rows, columns, card size, spacing, page offset) and
prints them to a PDF file or the named printer. Cards are printed at the page&apos;s full resolution.
  --records     print only these records (record numbers from 1 and ranges, e.g. 5-20,31)
  --start-slot  put the first card in slot N of the first sheet (from 1, row by row from left to
                right), for a partly used sheet of cards
  --offset      shift this whole print run by X,Y millimetres (printer calibration; positive
                values move right and down)
  --scale       scale this whole print run by X,Y percent (printer calibration; 100 means no
                scaling)
  --back        two-sided: after each front sheet print a sheet of this page as the back; each
                back card lands behind its front card
  --turn        how the sheet is turned over: long flips on the long edge (the default; left and
                right swap on portrait paper, top and bottom on landscape), short on the short edge
  --copies      print the whole range N times
  --copies-field print each record as many cards as this field says (0 leaves it out); every
                card is counted on its own
  --continue-count the counters {计数:start,step,digits} of composed content go on from the last
                number printed for this template and page; only cards really written use up numbers
  --paper       the paper (A4, A5, B5, Letter and so on; A4 by default); --landscape turns it.
                When the paper cannot hold the card layout nothing is printed and the layout that
                fits is named
  --vector      vector output: text stays searchable text, barcodes, lines and shapes are vectors,
                pictures are embedded once at their own resolution
  --strict      check all records first (as kartovo-cli check does); when there are problems,
                print nothing, list the problems and end with exit code 3
  --unprinted   print only the records not yet printed on the page (by the print log; may be
                combined with --records)
  --resume      print the cards that the stopped run RUN of the print log did not get out (template,
                table and pages are taken from that run)
  --reason      why the cards are printed again (e.g. replacement, damaged, details changed), noted in
                the print log
Every card that goes out is noted in the program folder&apos;s print log (see kartovo-cli log).</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>--turn 只和 --back 一起使用</source>
        <translation>--turn is used only together with --back</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>--turn 只能是 long 或 short</source>
        <translation>--turn must be long or short</translation>
    </message>
    <message>
        <location line="+77"/>
        <source>检查发现 %1 个问题，没有打印</source>
        <translation>the check found %1 problems; nothing was printed</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>打印证件</source>
        <translation>Printing cards</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>没有打印机 &quot;%1&quot;（本机没有可用的打印机）</source>
        <translation>no printer &quot;%1&quot; (this computer has no printers)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>没有打印机 &quot;%1&quot;（可用：%2）</source>
        <translation>no printer &quot;%1&quot; (available: %2)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>已打印 %1 张证件，%2 页</source>
        <translation>Printed %1 cards on %2 sheets</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdTemplate.cpp" line="+24"/>
        <source>用法: kartovo-cli template export FILE.tml
      kartovo-cli template import FILE.json FILE.tml
export 把整个模板（模板记录、数据结构、各页面及其全部对象属性，图片为 base64）
以 JSON 写到标准输出；import 由这样的 JSON 写出模板文件（已存在的文件被替换）。</source>
        <translation>Usage: kartovo-cli template export FILE.tml
       kartovo-cli template import FILE.json FILE.tml
export writes the whole template (template record, data structure, every page with all its
objects&apos; properties, pictures as base64) as JSON to standard output; import writes a template file
from such JSON (an existing file is replaced).</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>template export 需要一个模板文件</source>
        <translation>template export needs a template file</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>template import 需要一个 JSON 文件和一个模板文件</source>
        <translation>template import needs a JSON file and a template file</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>模板文件名应以 .tml 结尾</source>
        <translation>the template file name must end in .tml</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>无法写入文件 &quot;%1&quot;：%2</source>
        <translation>Cannot write the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>无法读取 JSON 文件 &quot;%1&quot;：%2</source>
        <translation>cannot read the JSON file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>JSON 文件 &quot;%1&quot; 不是可用的模板：%2</source>
        <translation>the JSON file &quot;%1&quot; is not a usable template: %2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>template 后应为 export 或 import</source>
        <translation>template must be followed by export or import</translation>
    </message>
    <message>
        <location filename="../src/cli/main.cpp" line="+22"/>
        <source>用法: kartovo-cli &lt;命令&gt; [选项]

命令:
  export    按模板把数据表的每条记录输出为图片 (jpg/bmp)
  print     按页面的打印样式把证件打印到 PDF 文件或打印机（可选记录、起始位置、校准、双面、矢量）
  check     打印或输出前检查每条记录，把问题按 CSV 列出（有问题时退出码为 3）
  log       把打印记录（每张送出的证件一条）按 CSV 写到标准输出，可按日期、模板、数据表和文字筛选
  import    从图片文件夹、Excel/OpenDocument/CSV 工作簿或数据库导入记录到数据表
  dump      把数据表的记录输出为 CSV 或 JSON
  template  模板与 JSON 互相转换 (export / import)

每个命令的选项: kartovo-cli &lt;命令&gt; --help
界面语言: --lang en|zh_CN (默认随系统区域设置)
成功时退出码为 0；出错时在标准错误输出一行说明，退出码非 0 (用法错误为 2，
check 或 --strict 发现问题为 3)。</source>
        <translation>Usage: kartovo-cli &lt;command&gt; [options]

Commands:
  export    writes every record of a table as pictures (jpg/bmp), by a template
  print     prints cards with the page&apos;s print layout to a PDF file or a printer (optional:
            records, start slot, calibration, two-sided, vector output)
  check     checks every record before printing or export and lists the problems as CSV
            (exit code 3 when there are problems)
  log       writes the print log (one line per card that went out) as CSV to standard output,
            filtered by date, template, table and text
  import    imports records into a table from a picture folder, an Excel/OpenDocument/CSV
            workbook or a database
  dump      writes the records of a table as CSV or JSON
  template  converts a template to JSON and back (export / import)

Options of each command: kartovo-cli &lt;command&gt; --help
Interface language: --lang en|zh_CN (by default the system locale&apos;s)
Exit code 0 on success; on an error one line on standard error and a non-zero exit code (2 for a
usage error, 3 when check or --strict finds problems).</translation>
    </message>
    <message>
        <location line="+70"/>
        <source>未知命令 %1</source>
        <translation>unknown command %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>（见 kartovo-cli --help）</source>
        <translation> (see kartovo-cli --help)</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdCheck.cpp" line="-59"/>
        <source>用法: kartovo-cli check --template FILE.tml --table NAME [--page NAME] [--back NAME]
                        [--records 5-20,31] [--name-field FIELD] [--program-folder DIR]
                        [--paper A4 [--landscape]] [--copies-field FIELD]
打印或输出前检查数据表的每条记录：图片文件不存在或无法读取、条码值无法编码、绑定的文字
超出对象、缩小到最小字号仍放不下的文字、不是日期的日期字段、绑定字段为空、两条记录使用同一个
图片文件、图片映射中的图片文件、按人脸裁剪的照片中找不到人脸；给出 --copies-field 时还检查份数
是否为 0 以上的整数，给出 --name-field 时还检查输出的
图片文件名是否重复。问题按 CSV（记录,字段,问题）写到标准输出；有问题时退出码为 3，
没有问题时只输出表头，退出码为 0。纸张（--paper，默认 A4；--landscape 横向）放不下页面的证件样式、
反面与正面大小不同时也列出（记录为“全部”）。</source>
        <translation>Usage: kartovo-cli check --template FILE.tml --table NAME [--page NAME] [--back NAME]
                         [--records 5-20,31] [--name-field FIELD] [--program-folder DIR]
                         [--paper A4 [--landscape]] [--copies-field FIELD]
Checks every record of the table before printing or export: picture files that are missing or
cannot be read, barcode values that cannot be encoded, bound text that does not fit its object,
text that does not fit even at its smallest size, date fields that hold no date, bound fields
that are empty, two records using the same picture file, the picture files of picture maps,
photos cropped around a face that show none; with --copies-field it also checks that the copies
are whole numbers from 0 up, with --name-field it also
checks for duplicate output picture file names. The problems are written to standard output as
CSV (Record,Field,Problem); the exit code is 3 when there are problems. With no problems only the
header row is written and the exit code is 0. A paper (--paper, A4 by default; --landscape turns
it) that cannot hold the page&apos;s card layout, and a back of another size than the front, are
listed too (record &quot;all&quot;).</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdExport.cpp" line="-86"/>
        <source>用法: kartovo-cli export --template FILE.tml --table NAME --out DIR
                         [--pages P1,P2] [--format jpg|bmp] [--name-field FIELD]
                         [--threads N] [--program-folder DIR] [--records 5-20,31]
                         [--copies-field FIELD] [--continue-count] [--strict]
按模板把数据表的每条记录合并到所选页面，每条记录每页输出一个图片文件，分辨率为页面分辨率。
默认：全部页面、jpg、数据表的第一个字段作文件名。多页时文件名为 &quot;值_页面名&quot;。
数据表由图片文件夹导入时，按导入时的子文件夹结构存放。
  --records 只输出这些记录（从 1 起的记录号和范围，如 5-20,31）
  --copies-field 每条记录按该字段的值输出几个图片（0 为不输出该记录），第 2 个起文件名后加 &quot;_2&quot;、&quot;_3&quot;…
  --continue-count 组合内容中的 {计数:起始,步长,位数} 接着本模板各页面上次输出的编号继续
  --strict  先检查全部记录（同 kartovo-cli check，并检查文件名重复），有问题时不输出，
            列出问题并以退出码 3 结束</source>
        <translation>Usage: kartovo-cli export --template FILE.tml --table NAME --out DIR
                          [--pages P1,P2] [--format jpg|bmp] [--name-field FIELD]
                          [--threads N] [--program-folder DIR] [--records 5-20,31]
                          [--copies-field FIELD] [--continue-count] [--strict]
Merges every record of the table into the chosen pages of the template and writes one picture
file per record and page, at the page&apos;s resolution.
Defaults: all pages, jpg, the table&apos;s first field as the file name. With several pages the file
name is &quot;value_pagename&quot;.
A table imported from a picture folder is written in the sub-folder structure of the import.
  --records write only these records (record numbers from 1 and ranges, e.g. 5-20,31)
  --copies-field write each record as many times as this field says (0 leaves it out); from the
            second on the file name ends in &quot;_2&quot;, &quot;_3&quot; ...
  --continue-count the counters {计数:start,step,digits} of composed content go on from the last
            number written for each page of this template
  --strict  check all records first (as kartovo-cli check does, and for duplicate file names);
            when there are problems, write nothing, list the problems and end with exit code 3</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdPrint.cpp" line="-70"/>
        <source>--copies-field 需要一个字段名</source>
        <translation>--copies-field needs a field name</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdImport.cpp" line="-110"/>
        <source>用法: kartovo-cli import --template FILE.tml --table NAME
         (--folder DIR [--filter JPG,JPEG,BMP] [--file-name-field F] [--full-path-field F] [--face-field F]
          | --workbook FILE [--sheet S] --bind COLUMN=FIELD ...
          | --db NAME (--view TABLE | --query SELECT) --bind COLUMN=FIELD ... [--max-rows N] [--timeout SECONDS]
            [--photo-folder DIR] [--photo-name COLUMN]
          | --refresh) [--lock-wait SECONDS] [--program-folder DIR]
把图片文件夹（含子文件夹）中的每个图片，或工作簿（.xls/.xlsx/.ods/.fods/.csv）工作表的每一行，追加为数据表的一条记录。
--db 从数据编辑程序中建立的数据库连接读取表、视图或一条 SELECT 查询（只读事务，行数上限 --max-rows 默认 100000，
时间上限 --timeout 默认 60 秒）；连接需要密码时从标准输入读一行，否则由驱动自己的机制（如 .pgpass）提供。
以二进制保存的照片写入 --photo-folder，以 --photo-name 列（默认第一列）的值命名。
--refresh 按上次从数据库导入的来源和绑定重新导入，替换数据表中的全部记录。
--face-field 的字段记录照片中是否找到人脸（是/否；不是可读的图片时为空）。
数据表不存在时按模板的数据结构新建；导入设置与数据编辑程序写入的相同。
同一数据表同时只能有一个程序修改：另一程序（导入或数据编辑）正在修改时，最多等待 --lock-wait 秒（默认 10），
仍未完成则不导入并给出占用者。</source>
        <translation>Usage: kartovo-cli import --template FILE.tml --table NAME
         (--folder DIR [--filter JPG,JPEG,BMP] [--file-name-field F] [--full-path-field F] [--face-field F]
          | --workbook FILE [--sheet S] --bind COLUMN=FIELD ...
          | --db NAME (--view TABLE | --query SELECT) --bind COLUMN=FIELD ... [--max-rows N] [--timeout SECONDS]
            [--photo-folder DIR] [--photo-name COLUMN]
          | --refresh) [--lock-wait SECONDS] [--program-folder DIR]
Appends one record to the table for every picture in a picture folder (sub-folders included), or
for every row of a workbook sheet (.xls/.xlsx/.ods/.fods/.csv).
--db reads a table, a view or one SELECT query through a database connection set up in the data
editor (in a read-only transaction; row limit --max-rows, default 100000; time limit --timeout,
default 60 seconds); when the connection needs a password, one line is read from standard input,
otherwise the driver&apos;s own mechanism (such as .pgpass) supplies it.
Photos kept as binary data are written into --photo-folder, named by the value of the --photo-name
column (the first column by default).
--refresh imports again from the database source and bindings of the last import, replacing every
record of the table.
The field named by --face-field records whether a face was found in the photo (Yes/No; empty when
the file is not a readable picture).
A table that does not exist is created from the template&apos;s data structure; the import settings are
written as the data editor writes them.
Only one program at a time changes a table: while another program (an import or the data editor)
changes it, this waits at most --lock-wait seconds (default 10), then imports nothing and names the
holder.</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>请给出 --folder、--workbook、--db 或 --refresh 之一</source>
        <translation>give one of --folder, --workbook, --db or --refresh</translation>
    </message>
    <message>
        <location line="+86"/>
        <source>已从数据库刷新数据表 &quot;%1&quot;：%2 条记录</source>
        <translation>table &quot;%1&quot; refreshed from the database: %2 records</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdImportDb.cpp" line="-82"/>
        <source>连接“%1”的密码：</source>
        <translation>Password of connection &quot;%1&quot;:</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>连接“%1”需要密码：请从标准输入给出（一行），或改用驱动自己的密码机制（如 .pgpass）。</source>
        <translation>connection &quot;%1&quot; needs a password: give it on standard input (one line), or use the driver&apos;s own mechanism (such as .pgpass).</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>选项 %1 需要 1 到 %2 之间的整数</source>
        <translation>option %1 needs a whole number from 1 to %2</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>--refresh 按上次导入的来源和绑定重新导入，不能再给出 %1</source>
        <translation>--refresh imports again from the source and bindings of the last import; %1 cannot be given with it</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>数据表 &quot;%1&quot; 不是从数据库导入的，无法刷新</source>
        <translation>table &quot;%1&quot; was not imported from a database and cannot be refreshed</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>请给出 --view 或 --query 之一</source>
        <translation>give one of --view or --query</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>没有名为 &quot;%1&quot; 的数据库连接（现有：%2）；连接在数据编辑程序的“导入数据”中建立。</source>
        <translation>there is no database connection named &quot;%1&quot; (there are: %2); connections are set up in the data editor&apos;s &quot;Import Data&quot;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdPrint.cpp" line="-31"/>
        <source>--resume 不能和 --unprinted 或 --records 一起使用</source>
        <translation>--resume cannot be used with --unprinted or --records</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>没有未打印的记录，没有打印</source>
        <translation>no records are left unprinted; nothing printed</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>警告：记录 %1 已不在数据表中，跳过</source>
        <translation>warning: record %1 is no longer in the table; left out</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>运行 %1 没有还要打印的证件</source>
        <translation>run %1 has no cards left to print</translation>
    </message>
    <message>
        <location filename="../src/cli/CliPrintLog.cpp" line="+25"/>
        <source>不知道打印记录在哪个程序文件夹：请用 --program-folder 指定</source>
        <translation>which program folder holds the print log is not known: name it with --program-folder</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>程序文件夹 &quot;%1&quot; 不存在</source>
        <translation>the program folder &quot;%1&quot; does not exist</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>--resume 需要打印记录中的运行编号（正整数）</source>
        <translation>--resume needs the number of a run in the print log (a positive whole number)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>打印记录中没有运行 %1</source>
        <translation>the print log has no run %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>运行 %1 是输出图片，不是打印</source>
        <translation>run %1 is a picture export, not a print</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>运行 %1 还在进行中</source>
        <translation>run %1 is still running</translation>
    </message>
    <message>
        <location filename="../src/cli/CmdLog.cpp" line="+28"/>
        <source>选项 %1 需要日期，如 2024-09-01</source>
        <translation>option %1 needs a date, e.g. 2024-09-01</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>用法: kartovo-cli log [--program-folder DIR] [--template NAME|FILE.tml] [--table NAME]
                      [--from 2024-09-01] [--to 2024-09-30] [--text TEXT] [--run N] [--runs]
把程序文件夹的打印记录（每张送出的证件一条）按 CSV 写到标准输出，从早到晚。
  --template  只列这个模板（名称或模板文件）的记录；给出模板文件时也由它找到程序文件夹
  --table     只列这个数据表的记录
  --from/--to 只列这段日期（含两端）的记录
  --text      只列含有这段文字（标识、姓名等内容、文件、原因、用户……）的记录
  --run       只列这次运行的记录（运行编号见 CSV 的“运行”列）
  --runs      改为每次运行一行：状态、证件数、已送出和还剩的张数（停止的运行可用 print --resume 继续）</source>
        <translation>Usage: kartovo-cli log [--program-folder DIR] [--template NAME|FILE.tml] [--table NAME]
                       [--from 2024-09-01] [--to 2024-09-30] [--text TEXT] [--run N] [--runs]
Writes the print log of the program folder (one line per card that went out) as CSV to standard
output, oldest first.
  --template  only this template&apos;s entries (a name or the template file); a template file also
              names the program folder
  --table     only this table&apos;s entries
  --from/--to only the entries of these dates (both included)
  --text      only the entries holding this text (key, name and other values, file, reason,
              user...)
  --run       only the entries of this run (the run numbers are in the CSV&apos;s &quot;Run&quot; column)
  --runs      one line per run instead: its state, its cards, how many went out and how many are
              to go (a stopped run is continued with print --resume)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>多余的参数 %1</source>
        <translation>unexpected argument %1</translation>
    </message>
</context>
</TS>
